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
        Column {
            id: generalColumn
            SwitchCheckBox {
                id: convertSpace2EnspaceCheckBox
                key: "convertSpace2Enspace"
                target: view.target
                text: qsTr("Convert spaces to en spaces (U+2002)")
            }
            SwitchCheckBox {
                id: enableHyperLinkCheckBox
                key: "enableHyperLink"
                target: view.target
                text: qsTr("Enable External Hyper Link")
            }
            SwitchCheckBox {
                id: makeFootnoteForEachFileCheckBox
                key: "makeFootnoteForEachFile"
                target: view.target
                text: qsTr("Make footnotes for each file")
            }
        }
    }

    GroupBox {
        title: qsTr("User CSS")
        Layout.fillWidth: true
        Column {
            id: userCssColumn
            SwitchCheckBox {
                id: enableUserCssCheckBox
                key: "enableUserCss"
                target: view.bindUserCss ? view.target : null
                enabled: view.userCssEnabled
                text: qsTr("Enable User CSS")
            }
        }
    }

    GroupBox {
        title: qsTr("Text File")
        Layout.fillWidth: true
        Column {
            id: textColumn
            readonly property bool advance: useTextFormatAdvanceModeCheckBox.checked
            SwitchCheckBox {
                key: "useTextFormatEraseConsecutiveBlankLine"
                target: view.target
                text: qsTr("Shorten blank lines (one alone is removed, more become one)")
            }
            SwitchCheckBox {
                key: "useTextFormatFirstLineHeadline"
                target: view.target
                text: qsTr("Convert heading (First line in the file)")
            }
            SwitchCheckBox {
                key: "useTextFormatHeadline"
                target: view.target
                text: qsTr("Convert heading (Hash marks (#) at the beginning of the line).")
            }
            SwitchCheckBox {
                key: "useTextFormatParagraphAlign"
                target: view.target
                text: qsTr("Convert paragraph align (format : !R at the beginning of the line)")
            }
            SwitchCheckBox {
                key: "useTextFormatParagraphIndent"
                target: view.target
                text: qsTr("Convert paragraph indent (format : !Im,n only in the line)")
            }
            SwitchCheckBox {
                key: "useTextFormatBorder"
                target: view.target
                text: qsTr("Convert border (format : !BD,TBLRH only in the line)")
            }
            SwitchCheckBox {
                key: "useTextFormatRuby"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert ruby (format : |BODY《RUBY》)")
            }
            SwitchCheckBox {
                key: "useTextFormatRubyParen"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert ruby (format : |BODY(RUBY))")
            }
            SwitchCheckBox {
                key: "useTextFormatItalic"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert Italic (format : *CHAR*)")
            }
            SwitchCheckBox {
                key: "useTextFormatBold"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert Bold (format : **CHAR**)")
            }
            SwitchCheckBox {
                key: "useTextFormatEmMark"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert emphasis dots (format : +CHAR+)")
            }
            SwitchCheckBox {
                key: "useTextFormatEmMark2"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert emphasis dots (format : 《《CHAR》》)")
            }
            SwitchCheckBox {
                key: "useTextFormatEmMarkComma"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert emphasis sesame marks (format : ++CHAR++)")
            }
            SwitchCheckBox {
                key: "useTextFormatTcy"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert tate-chu-yoko (format : ^CHAR^)")
            }
            SwitchCheckBox {
                key: "useTextFormatImage"
                target: view.target
                enabled: !textColumn.advance
                text: qsTr("Convert Link/Image (format : [TEXT](URL), ![MEMO](FILE PATH))")
            }
            SwitchCheckBox {
                key: "useTextFormatPageBreak"
                target: view.target
                text: qsTr("Convert Page Break (format : !PB only in the line)")
            }
            SwitchCheckBox {
                key: "useTextFormatHorizontalRule"
                target: view.target
                text: qsTr("Convert HR (format : !HR only in the line)")
            }
            SwitchCheckBox {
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
        Column {
            id: markdownColumn
            SwitchCheckBox {
                key: "useMdFormatPageBreakBeforeH1"
                target: view.target
                text: qsTr("Page break before Heading Lv1(top level H1 only)")
            }
            SwitchCheckBox {
                key: "useMdFormatConvertCrLf2Br"
                target: view.target
                labelFormat: Text.StyledText
                text: qsTr("Convert new line to &lt;br/&gt; tag.")
            }
            SwitchCheckBox {
                key: "useMdFormatRuby"
                target: view.target
                text: qsTr("Convert ruby (format : |BODY《RUBY》)")
            }
            SwitchCheckBox {
                key: "useMdFormatRubyParen"
                target: view.target
                text: qsTr("Convert ruby (format : |BODY(RUBY))")
            }
            SwitchCheckBox {
                key: "useMdFormatRubyDen"
                target: view.target
                text: qsTr("Convert ruby (format : {BODY|RUBY})")
            }
            SwitchCheckBox {
                key: "useMdFormatEmMark"
                target: view.target
                text: qsTr("Convert emphasis dots (format : +CHAR+)")
            }
            SwitchCheckBox {
                key: "useMdFormatEmMark2"
                target: view.target
                text: qsTr("Convert emphasis dots (format : 《《CHAR》》)")
            }
            SwitchCheckBox {
                key: "useMdFormatEmMarkComma"
                target: view.target
                text: qsTr("Convert emphasis sesame marks (format : ++CHAR++)")
            }
            SwitchCheckBox {
                key: "useMdFormatTcy"
                target: view.target
                text: qsTr("Convert tate-chu-yoko (format : ^CHAR^)")
            }
        }
    }

    Label {
        objectName: "formatLinkLabel"
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        text: qsTr("Details of the format on the Web! <a href='%1'>%1</a>").arg(view.formatPage)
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
                text: qsTr("Match to the cover image size")
                checked: true
                ButtonGroup.group: pdfGroup
            }
            Row {
                spacing: 6
                RadioButton {
                    id: pdfFixedSizeRadioButton
                    objectName: "pdfFixedSizeRadioButton"
                    text: qsTr("Fixed image size")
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
