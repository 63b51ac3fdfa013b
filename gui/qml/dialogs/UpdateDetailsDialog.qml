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
            text: qsTr("An update was found. Update now?")
            font.pointSize: 12
        }
        Label {
            text: qsTr("Tavu closes when the update starts: save your book first.")
            font.pointSize: 9
        }
        Repeater {
            model: dialog.updateModel
            delegate: Label {
                text: qsTr("%1 version %2 (%3 MB)").arg(model.name).arg(model.version)
                      .arg(Math.round(Number(model.size) / (1024 * 1024)))
                textFormat: Text.PlainText
                font.underline: true
                font.pointSize: 11
            }
        }
    }
}
