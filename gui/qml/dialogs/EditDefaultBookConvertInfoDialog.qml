import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.bookconvertinfo 1.0
import "../view"
import "../parts"

// The stored settings each book type starts from. Nothing typed is thrown
// away, and nothing stored is replaced, without asking.
ModalDialog {
    id: dialog
    title: qsTr("Edit book defaults")
    anchors.centerIn: parent
    width: parent ? parent.width - 40 : 760
    height: parent ? parent.height - 16 : 584
    // Escape and "Close" ask first while edits are unsaved (requestClose).
    closePolicy: Popup.NoAutoClose
    // No button is the default one here: Enter presses only a focused button.
    acceptOnEnter: false

    footer: DialogButtonBox {
        Button {
            objectName: "saveDefaultsButton"
            text: qsTr("Save")
            DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
        }
        Button {
            objectName: "resetDefaultsButton"
            text: qsTr("Reset")
            DialogButtonBox.buttonRole: DialogButtonBox.ResetRole
        }
        Button {
            objectName: "closeDefaultsButton"
            text: qsTr("Close")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.requestClose()
        }
        onApplied: {
            info.save(dialog.bookType)
            doneLabel.text = qsTr("The defaults were saved.")
        }
        onReset: dialog.ask(qsTr("Reset the defaults of this book type to Tavu's own?\nWhat is saved for it now is replaced."),
                            function() {
                                info.clear(dialog.bookType)
                                info.save(dialog.bookType)
                                dialog.restore(dialog.bookType)
                                doneLabel.text = qsTr("The defaults were reset.")
                            })
    }

    property alias info: info
    property alias bookInfo: bookInfo
    property alias bookSpec: bookSpec
    property alias detailView: detailView
    // BookConvertInfo's book types (their names start in lower case, which QML
    // cannot name).
    readonly property int fixHorizontal: 0
    readonly property int fixVertical: 1
    readonly property int reflowHorizontal: 2
    readonly property int reflowVertical: 3
    // The type whose defaults are shown.
    property int bookType: reflowVertical
    property alias doneText: doneLabel.text
    property alias question: question

    BookConvertInfo { id: info }

    function unsaved() {
        return !info.isStored(dialog.bookType)
    }
    function ask(text, action) {
        question.text = text
        question.action = action
        question.open()
    }
    // Does `action`, which throws the shown values away, once the person
    // agrees to lose what is unsaved.
    function leave(action) {
        if (unsaved())
            ask(qsTr("The defaults of this book type have changes that are not saved.\nThrow them away?"), action)
        else
            action()
    }
    function requestClose() {
        leave(function() { dialog.close() })
    }
    function chooseType(type) {
        if (type === dialog.bookType)
            return
        // The shown type stays chosen until the question is answered.
        typeButtons()[dialog.bookType].checked = true
        leave(function() { dialog.selectType(type) })
    }
    function typeButtons() {
        return [fixHorizontalButton, fixVerticalButton, reflowHorizontalButton, reflowVerticalButton]
    }

    function restore(type) {
        dialog.bookType = type
        doneLabel.text = ""
        info.restore(type)
        bookInfo.feedback(info)
        bookSpec.feedback(info)
        detailView.feedback(info)
        var fixed = type === dialog.fixHorizontal || type === dialog.fixVertical
        bookSpec.cldAutoRadioButton.enabled = !fixed
        bookSpec.cldVerticalRadioButton.enabled = type === dialog.reflowVertical
        bookSpec.cldHorizontalRadioButton.enabled = type === dialog.reflowHorizontal
    }
    function selectType(type) {
        typeButtons()[type].checked = true
        restore(type)
    }

    onAboutToShow: selectType(dialog.reflowVertical)

    Shortcut {
        sequence: "Escape"
        enabled: dialog.opened && !question.visible
        onActivated: dialog.requestClose()
    }

    MessageDialog {
        id: question
        objectName: "defaultsQuestion"
        property var action: null
        standardButtons: Dialog.Yes | Dialog.No
        // Each question's Yes throws edits or stored defaults away.
        noIsDefault: true
        onAccepted: {
            var act = action
            action = null
            if (act)
                act()
        }
        onRejected: action = null
    }

    ButtonGroup { id: typeGroup }

    RowLayout {
        anchors.fill: parent
        // Room for the line that says what became of "Save" or "Reset".
        anchors.bottomMargin: doneLabel.visible ? doneLabel.height + 4 : 0
        spacing: 8

        // The types scroll too when the window is short.
        ScrollView {
            id: typeScroll
            objectName: "bookTypeScroll"
            Layout.fillHeight: true
            Layout.preferredWidth: 260 + typeScroll.ScrollBar.vertical.width
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                width: typeScroll.availableWidth - typeScroll.ScrollBar.vertical.width
                spacing: 2
                // The texts wrap within the column, beside the settings.
                Label {
                    Layout.fillWidth: true
                    text: qsTr("The book is mainly text.")
                    font.pointSize: 10
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Novels, how-to books and the like\nReflowable (*.docx, *.txt, *.md)")
                    font.pointSize: 9
                    wrapMode: Text.WordWrap
                }
                ImageButtonL {
                    id: reflowVerticalButton
                    objectName: "reflowVertical"
                    readonly property int bookType: dialog.reflowVertical
                    Layout.fillWidth: true
                    checkable: true
                    ButtonGroup.group: typeGroup
                    text: qsTr("Vertical")
                    source: "../images/book_type_reflow_v.png"
                    onClicked: dialog.chooseType(bookType)
                }
                ImageButtonL {
                    id: reflowHorizontalButton
                    objectName: "reflowHorizontal"
                    readonly property int bookType: dialog.reflowHorizontal
                    Layout.fillWidth: true
                    checkable: true
                    ButtonGroup.group: typeGroup
                    text: qsTr("Horizontal")
                    source: "../images/book_type_reflow_h.png"
                    onClicked: dialog.chooseType(bookType)
                }
                Label {
                    Layout.topMargin: 4
                    text: qsTr("The book is mainly pictures or photos.")
                    font.pointSize: 10
                    font.bold: true
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Manga, picture books, magazines and the like\nPre-paginated (*.png, *.jpg, *.pdf)")
                    font.pointSize: 9
                    wrapMode: Text.WordWrap
                }
                ImageButtonL {
                    id: fixVerticalButton
                    objectName: "fixVertical"
                    readonly property int bookType: dialog.fixVertical
                    Layout.fillWidth: true
                    checkable: true
                    ButtonGroup.group: typeGroup
                    text: qsTr("Vertical")
                    source: "../images/book_type_fix_v.png"
                    onClicked: dialog.chooseType(bookType)
                }
                ImageButtonL {
                    id: fixHorizontalButton
                    objectName: "fixHorizontal"
                    readonly property int bookType: dialog.fixHorizontal
                    Layout.fillWidth: true
                    checkable: true
                    ButtonGroup.group: typeGroup
                    text: qsTr("Horizontal")
                    source: "../images/book_type_fix_h.png"
                    onClicked: dialog.chooseType(bookType)
                }
            }
        }

        ScrollView {
            id: scroll
            objectName: "defaultsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                // Beside the bar, not under it: the views are always taller than the dialog.
                width: scroll.availableWidth - scroll.ScrollBar.vertical.width
                spacing: 5
                BookInfoView {
                    id: bookInfo
                    objectName: "defaultsBookInfoView"
                    Layout.fillWidth: true
                    target: info
                }
                BookSpecView {
                    id: bookSpec
                    objectName: "defaultsBookSpecView"
                    Layout.fillWidth: true
                    target: info
                    ppdRightRadioButton.enabled: false
                    ppdLeftRadioButton.enabled: false
                    blReflowableRadioButton.enabled: false
                    blPrePaginatedRadioButton.enabled: false
                }
                DetailSettingsView {
                    id: detailView
                    objectName: "defaultsDetailSettingsView"
                    Layout.fillWidth: true
                    target: info
                    bindUserCss: false
                    userCssEnabled: false
                }
            }
        }
    }
    Label {
        id: doneLabel
        objectName: "defaultsDoneText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.bold: true
        visible: text.length > 0
    }
    ScrollViewGuide {
        x: typeScroll.x
        y: typeScroll.y
        width: typeScroll.width
        height: typeScroll.height
        flickable: typeScroll.contentItem
        scrollBar: typeScroll.ScrollBar.vertical
    }
    ScrollViewGuide {
        x: scroll.x
        y: scroll.y
        width: scroll.width
        height: scroll.height
        flickable: scroll.contentItem
        scrollBar: scroll.ScrollBar.vertical
    }
}
