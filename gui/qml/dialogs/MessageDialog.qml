import QtQuick 2.15
import QtQuick.Controls 2.15

// A message with an "OK" button, or a question with the standard buttons
// given (the confirmation dialog keeps its mode and path for the answer).
ModalDialog {
    id: dialog
    property alias text: messageText.text
    property int mode: 0
    property string path: ""
    // No is the default answer of a question whose Yes throws work away.
    property bool noIsDefault: false

    anchors.centerIn: parent
    width: Math.min(Math.max(messageText.implicitWidth + 60, 320), parent ? parent.width - 40 : 480)
    rejectOnEnter: noIsDefault

    // The answer Enter gives is drawn as the default button: raised where the
    // style draws a dialog's buttons flat (Material), which highlights only
    // the words of a flat one.
    property int flatByStyle: -1
    function markDefault() {
        var yes = standardButton(Dialog.Yes)
        var no = standardButton(Dialog.No)
        if (!yes || !no)
            return
        if (flatByStyle < 0)
            flatByStyle = yes.flat ? 1 : 0
        yes.highlighted = !noIsDefault
        no.highlighted = noIsDefault
        yes.flat = flatByStyle === 1 && noIsDefault
        no.flat = flatByStyle === 1 && !noIsDefault
    }
    onNoIsDefaultChanged: markDefault()
    onStandardButtonsChanged: markDefault()
    onAboutToShow: markDefault()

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
