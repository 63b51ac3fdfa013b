import QtQuick 2.15
import QtQuick.Controls 2.15

// A book type: its picture above its name.
Button {
    id: button
    property alias source: picture.source
    // Enter and Return choose the type, as Space does.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    // Where Tab has gone, in every style: a frame on the button's face.
    Rectangle {
        objectName: "focusFrame"
        x: button.background ? button.background.x : 0
        y: button.background ? button.background.y : 0
        width: button.background ? button.background.width : button.width
        height: button.background ? button.background.height : button.height
        color: "transparent"
        border.width: 2
        border.color: button.palette.highlight
        visible: button.visualFocus
    }

    contentItem: Column {
        spacing: 4
        Image {
            id: picture
            width: 120
            height: 75
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Label {
            text: button.text
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
