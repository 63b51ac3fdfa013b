import QtQuick 2.15
import QtQuick.Controls 2.15

// A message with an "OK" button, or a question with the standard buttons
// given (the confirmation dialog keeps its mode and path for the answer).
ModalDialog {
    id: dialog
    property alias text: messageText.text
    property int mode: 0
    property string path: ""

    anchors.centerIn: parent
    width: Math.min(Math.max(messageText.implicitWidth + 60, 320), parent ? parent.width - 40 : 480)

    Column {
        width: parent.width
        spacing: 16
        Label {
            id: messageText
            objectName: "messageText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            // Anywhere in a long path, at word boundaries elsewhere.
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pointSize: 12
        }
        Button {
            objectName: "okButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("OK")
            visible: dialog.standardButtons === Dialog.NoButton
            onClicked: dialog.close()
        }
    }
}
