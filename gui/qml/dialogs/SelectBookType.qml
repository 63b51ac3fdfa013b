import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Asks the type a new book starts from.
Dialog {
    id: dialog
    property bool visibleTovalinde: false
    signal selected(int type)

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 - (visibleTovalinde ? 60 : 0) : 0
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    // The keys stay in the dialog: Tab goes from type to type, then to Cancel.
    focus: true
    onOpened: types.forceActiveFocus()
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    standardButtons: Dialog.Cancel

    function choose(type) {
        dialog.close()
        dialog.selected(type)
    }

    header: Label {
        text: qsTr("Select book type")
        font.pointSize: 12
        padding: 12
    }

    GridLayout {
        id: types
        columns: 2
        // The dialog's own chain starts at its footer: the first Tab goes to
        // the first type instead.
        Keys.onTabPressed: reflowVerticalButton.forceActiveFocus(Qt.TabFocusReason)
        columnSpacing: 20
        rowSpacing: 6

        Label {
            text: qsTr("The book is mainly text.")
            font.pointSize: 14
        }
        Label {
            text: qsTr("The book is mainly illustration, photos.")
            font.pointSize: 14
        }
        Label {
            text: qsTr("Novel, Practical book, etc\nReflowable layout (*.docx, *.txt, *.md)")
        }
        Label {
            text: qsTr("Manga, Picture book, Magazine, etc\nFixed layout (*.png, *.jpg, *.pdf)")
        }
        RowLayout {
            BookTypeButton {
                id: reflowVerticalButton
                objectName: "reflowVerticalTypeButton"
                text: qsTr("vertical")
                source: "../images/book_type_reflow_v.png"
                onClicked: dialog.choose(3)
            }
            BookTypeButton {
                objectName: "reflowHorizontalTypeButton"
                text: qsTr("horizontal")
                source: "../images/book_type_reflow_h.png"
                onClicked: dialog.choose(2)
            }
        }
        RowLayout {
            BookTypeButton {
                objectName: "fixVerticalTypeButton"
                text: qsTr("vertical")
                source: "../images/book_type_fix_v.png"
                onClicked: dialog.choose(1)
            }
            BookTypeButton {
                objectName: "fixHorizontalTypeButton"
                text: qsTr("horizontal")
                source: "../images/book_type_fix_h.png"
                onClicked: dialog.choose(0)
            }
        }
    }
}
