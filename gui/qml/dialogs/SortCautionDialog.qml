import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Sorts the contents by path after a warning about what sorting removes.
ModalDialog {
    id: dialog
    title: qsTr("Sort")
    anchors.centerIn: parent
    standardButtons: Dialog.Yes | Dialog.Cancel

    signal sortAccepted(int order)

    onAccepted: sortAccepted(ascendingRadioButton.checked ? Qt.AscendingOrder : Qt.DescendingOrder)

    ColumnLayout {
        GroupBox {
            title: qsTr("Order")
            Layout.fillWidth: true
            ButtonGroup { id: orderGroup }
            Column {
                RadioButton {
                    id: ascendingRadioButton
                    objectName: "ascending"
                    text: qsTr("Ascending")
                    checked: true
                    ButtonGroup.group: orderGroup
                }
                RadioButton {
                    objectName: "descending"
                    text: qsTr("Descending")
                    ButtonGroup.group: orderGroup
                }
            }
        }
        Label { text: qsTr("* The cover page is always first.") }
        Label { text: qsTr("* Sorting removes the contents page and the blank pages.") }
    }
}
