import QtQuick 2.15
import "../view"

// A 16 x 16 picture that acts as a button.
MouseArea {
    id: button
    property alias source: picture.source
    property color pressColor: viewConst.pressColor

    width: 16
    height: 16
    opacity: enabled ? 1.0 : 0.4

    ViewConst { id: viewConst }

    Rectangle {
        anchors.centerIn: parent
        width: parent.width + 8
        height: width
        radius: width / 2
        color: button.pressColor
        visible: button.pressed
    }
    Image {
        id: picture
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
