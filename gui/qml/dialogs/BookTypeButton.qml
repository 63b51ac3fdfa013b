import QtQuick 2.15
import QtQuick.Controls 2.15

// A book type: its picture above its name.
Button {
    id: button
    property alias source: picture.source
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
