import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Asks the type a new book starts from.
ModalDialog {
    id: dialog
    property bool visibleTovalinde: false
    signal selected(int type)

    x: parent ? (parent.width - width) / 2 - (visibleTovalinde ? 60 : 0) : 0
    y: parent ? (parent.height - height) / 2 : 0
    // Tab goes from type to type, then to Cancel; Enter chooses the focused type.
    acceptOnEnter: false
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
        columns: 2
        columnSpacing: 20
        rowSpacing: 6

        Label {
            text: qsTr("The book is mainly text.")
            font.pointSize: 14
        }
        Label {
            text: qsTr("The book is mainly pictures or photos.")
            font.pointSize: 14
        }
        Label {
            text: qsTr("Novels, how-to books and the like\nReflowable (*.docx, *.txt, *.md)")
        }
        Label {
            text: qsTr("Manga, picture books, magazines and the like\nPre-paginated (*.png, *.jpg, *.pdf)")
        }
        RowLayout {
            BookTypeButton {
                objectName: "reflowVerticalTypeButton"
                text: qsTr("Vertical")
                source: "../images/book_type_reflow_v.png"
                onClicked: dialog.choose(3)
            }
            BookTypeButton {
                objectName: "reflowHorizontalTypeButton"
                text: qsTr("Horizontal")
                source: "../images/book_type_reflow_h.png"
                onClicked: dialog.choose(2)
            }
        }
        RowLayout {
            BookTypeButton {
                objectName: "fixVerticalTypeButton"
                text: qsTr("Vertical")
                source: "../images/book_type_fix_v.png"
                onClicked: dialog.choose(1)
            }
            BookTypeButton {
                objectName: "fixHorizontalTypeButton"
                text: qsTr("Horizontal")
                source: "../images/book_type_fix_h.png"
                onClicked: dialog.choose(0)
            }
        }
    }
}
