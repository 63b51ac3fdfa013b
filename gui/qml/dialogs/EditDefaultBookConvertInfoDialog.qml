import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.bookconvertinfo 1.0
import "../view"
import "../parts"

// The stored settings each book type starts from.
ModalDialog {
    id: dialog
    title: qsTr("Edit book defaults")
    anchors.centerIn: parent
    width: parent ? parent.width - 40 : 760
    height: parent ? parent.height - 16 : 584
    closePolicy: Popup.CloseOnEscape
    // No button is the default one here: Enter presses only a focused button.
    acceptOnEnter: false
    // The dialog gives its standard button to its footer.
    standardButtons: Dialog.Close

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
        onApplied: info.save(dialog.bookType)
        onReset: {
            info.clear(dialog.bookType)
            info.save(dialog.bookType)
            dialog.restore(dialog.bookType)
        }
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
    readonly property int bookType: typeGroup.checkedButton ? typeGroup.checkedButton.bookType : reflowVertical

    BookConvertInfo { id: info }

    function restore(type) {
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
        var buttons = [fixHorizontalButton, fixVerticalButton, reflowHorizontalButton, reflowVerticalButton]
        buttons[type].checked = true
        restore(type)
    }

    onAboutToShow: selectType(dialog.reflowVertical)

    ButtonGroup { id: typeGroup }

    RowLayout {
        anchors.fill: parent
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
                    text: qsTr("Novel, Practical book, etc\nReflowable layout (*.docx, *.txt, *.md)")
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
                    onClicked: dialog.restore(bookType)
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
                    onClicked: dialog.restore(bookType)
                }
                Label {
                    Layout.topMargin: 4
                    text: qsTr("The book is mainly illustration, photos.")
                    font.pointSize: 10
                    font.bold: true
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Manga, Picture book, Magazine, etc\nFixed layout (*.png, *.jpg, *.pdf)")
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
                    onClicked: dialog.restore(bookType)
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
                    onClicked: dialog.restore(bookType)
                }
            }
        }

        ScrollView {
            id: scroll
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
