import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view"

// A button with a picture and a label side by side.
Button {
    id: button
    property alias source: picture.source
    property int imageWidth: 80
    property int imageHeight: 50

    ViewConst { id: viewConst }

    contentItem: Row {
        spacing: 6
        Image {
            id: picture
            width: button.imageWidth
            height: button.imageHeight
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            font: button.font
            color: viewConst.name === "normal" && button.checked ? "white" : "black"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
