import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "../parts"

// The conversion switches of a book; each box writes the property of the
// same name of `target` (the job, or the book defaults).
ColumnLayout {
    id: view
    property QtObject target: null
    // The book defaults keep no user style sheet: their box is neither bound nor enabled.
    property bool bindUserCss: true
    property bool userCssEnabled: true
    readonly property string formatPage: "https://kuvan.jp/tavu/format.html"

    property alias convertSpace2EnspaceCheckBox: convertSpace2EnspaceCheckBox
    property alias enableHyperLinkCheckBox: enableHyperLinkCheckBox
    property alias makeFootnoteForEachFileCheckBox: makeFootnoteForEachFileCheckBox
    property alias enableUserCssCheckBox: enableUserCssCheckBox
    property alias useTextFormatAdvanceModeCheckBox: useTextFormatAdvanceModeCheckBox
    property alias pdfMatchCoverRadioButton: pdfMatchCoverRadioButton
    property alias pdfFixedSizeRadioButton: pdfFixedSizeRadioButton
    property alias pdfImageSizeIndexComboBox: pdfImageSizeIndexComboBox

    spacing: 4

    function switchBoxes() {
        var boxes = []
        var groups = [generalColumn, userCssColumn, textColumn, markdownColumn]
        for (var g = 0; g < groups.length; g++) {
            for (var i = 0; i < groups[g].children.length; i++) {
                var child = groups[g].children[i]
                if (child.key !== undefined)
                    boxes.push(child)
            }
        }
        return boxes
    }
    function checkBox(key) {
        var boxes = switchBoxes()
        for (var i = 0; i < boxes.length; i++) {
            if (boxes[i].key === key)
                return boxes[i]
        }
        return null
    }
    // Sets every control from a job or a book defaults object.
    function feedback(source) {
        var boxes = switchBoxes()
        for (var i = 0; i < boxes.length; i++)
            boxes[i].feedback(source)
        var index = source.pdfImageSizeIndex
        var preset = index >= 0 && index <= 5
        pdfMatchCoverRadioButton.enabled = preset
        pdfFixedSizeRadioButton.enabled = preset
        if (preset)
            pdfImageSizeIndexComboBox.currentIndex = index
        if (source.useCustomSizeOfPdfImage)
            pdfFixedSizeRadioButton.checked = true
        else
            pdfMatchCoverRadioButton.checked = true
    }
    function clear() {
        enableUserCssCheckBox.checked = false
    }

    GroupBox {
        title: qsTr("General")
        Layout.fillWidth: true
        ColumnLayout {
            id: generalColumn
            width: parent.width
            spacing: 0
            SwitchCheckBox {
                Layout.fillWidth: true
                id: convertSpace2EnspaceCheckBox
                key: "convertSpace2Enspace"
                target: view.target
                text: qsTr("Convert spaces to en spaces (U+2002)")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                id: enableHyperLinkCheckBox
                key: "enableHyperLink"
                target: view.target
                text: qsTr("Keep links to web pages")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                id: makeFootnoteForEachFileCheckBox
                key: "makeFootnoteForEachFile"
                target: view.target
                text: qsTr("Make footnotes for each file")
            }
        }
    }

    GroupBox {
        title: qsTr("Book's own style sheet")
        Layout.fillWidth: true
        ColumnLayout {
            id: userCssColumn
            width: parent.width
            spacing: 0
            SwitchCheckBox {
                Layout.fillWidth: true
                id: enableUserCssCheckBox
                key: "enableUserCss"
                target: view.bindUserCss ? view.target : null
                enabled: view.userCssEnabled
                text: qsTr("Use the book's own style sheet (CSS)")
            }
        }
    }

    GroupBox {
        title: qsTr("Text File")
        Layout.fillWidth: true
        ColumnLayout {
            id: textColumn
            width: parent.width
            spacing: 0
            readonly property bool advance: useTextFormatAdvanceModeCheckBox.checked
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatEraseConsecutiveBlankLine"
                target: view.target
                text: qsTr("Shorten blank lines (one alone is removed, more become one)")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatFirstLineHeadline"
                target: view.target
                text: qsTr("Headings: the first line of each file")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatHeadline"
                target: view.target
                text: qsTr("Headings: lines that begin with #")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatParagraphAlign"
                target: view.target
                text: qsTr("Paragraph alignment: !R at the beginning of a line")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatParagraphIndent"
                target: view.target
                text: qsTr("Paragraph indents: a line of !Im,n alone")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatBorder"
                target: view.target
                text: qsTr("Borders: a line of !BD,TBLRH alone")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatRuby"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Ruby: |base《reading》")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatRubyParen"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Ruby: |base(reading)")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatItalic"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Italic: *text*")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatBold"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Bold: **text**")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatEmMark"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Emphasis dots: +text+")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatEmMark2"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Emphasis dots: 《《text》》")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatEmMarkComma"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Emphasis sesame marks: ++text++")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatTcy"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Upright characters in vertical text (tate-chu-yoko): ^text^")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatImage"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Links and pictures: [text](URL), ![note](file path)")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatPageBreak"
                target: view.target
                text: qsTr("Page breaks: a line of !PB alone")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useTextFormatHorizontalRule"
                target: view.target
                text: qsTr("Horizontal rules: a line of !HR alone")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                id: useTextFormatAdvanceModeCheckBox
                key: "useTextFormatAdvanceMode"
                target: view.target
                text: qsTr("Advanced mode (a format close to Markdown)")
            }
        }
    }

    GroupBox {
        title: qsTr("Markdown")
        Layout.fillWidth: true
        ColumnLayout {
            id: markdownColumn
            width: parent.width
            spacing: 0
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatPageBreakBeforeH1"
                target: view.target
                text: qsTr("A new page before each level 1 heading (top level only)")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatConvertCrLf2Br"
                target: view.target
                text: qsTr("Keep line breaks within a paragraph")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatRuby"
                target: view.target
                text: qsTr("Ruby: |base《reading》")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatRubyParen"
                target: view.target
                text: qsTr("Ruby: |base(reading)")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatRubyDen"
                target: view.target
                text: qsTr("Ruby: {base|reading}")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatEmMark"
                target: view.target
                text: qsTr("Emphasis dots: +text+")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatEmMark2"
                target: view.target
                text: qsTr("Emphasis dots: 《《text》》")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatEmMarkComma"
                target: view.target
                text: qsTr("Emphasis sesame marks: ++text++")
            }
            SwitchCheckBox {
                Layout.fillWidth: true
                key: "useMdFormatTcy"
                target: view.target
                text: qsTr("Upright characters in vertical text (tate-chu-yoko): ^text^")
            }
        }
    }

    Label {
        objectName: "formatLinkLabel"
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        text: qsTr("The formats are explained on the web: <a href='%1'>%1</a>").arg(view.formatPage)
        onLinkActivated: function(link) { Qt.openUrlExternally(link) }
    }

    GroupBox {
        title: qsTr("PDF File")
        Layout.fillWidth: true
        ButtonGroup { id: pdfGroup }
        Column {
            RadioButton {
                id: pdfMatchCoverRadioButton
                objectName: "pdfMatchCoverRadioButton"
                text: qsTr("Same size as the cover picture")
                checked: true
                ButtonGroup.group: pdfGroup
            }
            Row {
                spacing: 6
                RadioButton {
                    id: pdfFixedSizeRadioButton
                    objectName: "pdfFixedSizeRadioButton"
                    text: qsTr("Fixed size")
                    ButtonGroup.group: pdfGroup
                    onCheckedChanged: {
                        if (view.target !== null)
                            view.target.useCustomSizeOfPdfImage = checked
                    }
                }
                ComboBox {
                    id: pdfImageSizeIndexComboBox
                    objectName: "pdfImageSizeIndexComboBox"
                    width: 260
                    enabled: pdfFixedSizeRadioButton.checked && pdfFixedSizeRadioButton.enabled
                    model: [qsTr("Vertical Small (910x1280)"), qsTr("Vertical Medium (1360x1920)"),
                        qsTr("Vertical Large (1815x2560)"), qsTr("Horizontal Small (1280x910)"),
                        qsTr("Horizontal Medium (1920x1360)"), qsTr("Horizontal Large (2560x1815)")]
                    // A size that is no preset stays as it is: it cannot be edited here.
                    onCurrentIndexChanged: {
                        if (view.target !== null && pdfFixedSizeRadioButton.enabled && currentIndex >= 0)
                            view.target.pdfImageSizeIndex = currentIndex
                    }
                }
            }
        }
    }
}
