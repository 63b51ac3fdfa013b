import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Lists the updates found and asks whether to start the updater.
ModalDialog {
    id: dialog
    property var updateModel: null

    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.Yes | Dialog.No

    ColumnLayout {
        spacing: 6
        Label {
            text: qsTr("The following update was found. Do you want to update?")
            font.pointSize: 12
        }
        Label {
            text: qsTr("When you start Tavu is terminated. Please run after you save the information of the book.")
            font.pointSize: 9
        }
        Repeater {
            model: dialog.updateModel
            delegate: Label {
                text: qsTr("%1 Ver.%2 (%3Mbyte)").arg(model.name).arg(model.version)
                      .arg(Math.round(Number(model.size) / (1024 * 1024)))
                textFormat: Text.PlainText
                font.underline: true
                font.pointSize: 11
            }
        }
    }
}
