import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view"

// The pages of a PDF, four across, each with its label.
GridView {
    id: grid
    signal pageClicked(int row)

    cellWidth: (width - 10) / 4
    cellHeight: height / 4
    clip: true

    ViewConst { id: viewConst }

    delegate: Item {
        id: cell
        objectName: "pageCell" + index
        width: grid.cellWidth
        height: grid.cellHeight

        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: 5
            border.width: 1
            border.color: "#44888888"
            color: mouse.containsMouse ? viewConst.selectingColor : viewConst.cellColor

            Image {
                id: pagePicture
                anchors.fill: parent
                anchors.margins: 5
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                source: model.path
            }
            Column {
                x: 6
                y: 4
                Text {
                    text: index + 1
                    color: viewConst.selectingBorderColor
                    font.pixelSize: Math.max(8, cell.height / 5)
                }
                Rectangle {
                    width: 20
                    height: 1
                    color: viewConst.selectingBorderColor
                }
            }
            Rectangle {
                objectName: "pageLabelBadge"
                visible: model.number.length > 0
                height: pagePicture.paintedHeight * 0.3
                width: badgeText.implicitWidth + 12
                radius: 4
                opacity: 0.7
                color: "black"
                x: pagePicture.x + (pagePicture.width + pagePicture.paintedWidth) / 2 - width
                y: pagePicture.y + (pagePicture.height + pagePicture.paintedHeight) / 2 - height
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: qsTr("Page:") + model.number
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: Math.max(8, parent.height * 0.5)
                }
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    grid.currentIndex = index
                    grid.pageClicked(index)
                }
            }
        }
    }
}
