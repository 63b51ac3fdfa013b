import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.cursormodel 1.0

// Draws the areas of an image map over the picture and edits them.
Item {
    id: view
    property alias source: picture.source
    property alias cursorModel: cursorModel
    property alias picture: picture
    property alias linkComboBox: linkComboBox
    // The link targets: {key: heading text, value: file path}.
    property ListModel targets: null
    readonly property string noTargetsText:
        qsTr("Nothing to link to yet: set a heading level (Level 1 to 6) on the rows to link to in the contents list.")

    // Picture pixels to view pixels, and where the painted picture starts.
    readonly property real scaleX: picture.sourceSize.width > 0 ? picture.paintedWidth / picture.sourceSize.width : 1
    readonly property real scaleY: picture.sourceSize.height > 0 ? picture.paintedHeight / picture.sourceSize.height : 1
    readonly property real offsetX: (picture.width - picture.paintedWidth) / 2
    readonly property real offsetY: (picture.height - picture.paintedHeight) / 2

    CursorModel {
        id: cursorModel
        onCurrentSelectIndexChanged: view.showCurrentLink()
    }

    function showCurrentLink() {
        var path = cursorModel.currentSelectIndex >= 0 ? cursorModel.getCurrentSelectLinkPath() : ""
        var found = -1
        if (cursorModel.currentSelectIndex >= 0 && targets !== null) {
            for (var i = 0; i < targets.count; i++) {
                if (targets.get(i).value === path) {
                    found = i
                    break
                }
            }
        }
        linkComboBox.currentIndex = found
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 5

        Item {
            id: board
            objectName: "imageMapBoard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Image {
                id: picture
                objectName: "imageMapPicture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                // Turned as its page shows it, so areas are in the page's pixels.
                autoTransform: true
                smooth: true
                mipmap: true
            }

            Repeater {
                id: areas
                model: cursorModel
                delegate: Item {
                    id: cell
                    objectName: "cursorRect" + index
                    readonly property int row: index
                    readonly property int picX: model.x
                    readonly property int picY: model.y
                    readonly property int picWidth: model.width
                    readonly property int picHeight: model.height
                    readonly property bool isSelected: model.selected
                    // The area as it was when the current drag began.
                    property rect start

                    x: picX * view.scaleX + view.offsetX - 4
                    y: picY * view.scaleY + view.offsetY - 4
                    width: picWidth * view.scaleX + 8
                    height: picHeight * view.scaleY + 8
                    z: isSelected ? 1 : 0

                    function begin() {
                        start = Qt.rect(picX, picY, picWidth, picHeight)
                    }
                    // Resizes by a drag of the corner given by the signs (−1 moves the
                    // left or top edge, +1 the right or bottom one), in view pixels.
                    function resize(dx, dy, sx, sy) {
                        var px = Math.round(dx / view.scaleX)
                        var py = Math.round(dy / view.scaleY)
                        var w = start.width + sx * px
                        var h = start.height + sy * py
                        if (w <= 30 || h <= 20)
                            return
                        cursorModel.setPosition(row, sx < 0 ? start.x + px : start.x, sy < 0 ? start.y + py : start.y)
                        cursorModel.setSize(row, w, h)
                    }

                    CursorRectArea {
                        objectName: "cursorArea"
                        anchors.fill: parent
                        anchors.margins: 4
                        space: board
                        selected: cell.isSelected
                        onPressed: {
                            cursorModel.select(cell.row)
                            cell.begin()
                        }
                        onDragged: function(dx, dy) {
                            cursorModel.setPosition(cell.row, cell.start.x + Math.round(dx / view.scaleX),
                                                    cell.start.y + Math.round(dy / view.scaleY))
                        }
                    }
                    CursorRectHandle {
                        objectName: "topLeftHandle"
                        visible: cell.isSelected
                        space: board
                        x: 4 - width / 2
                        y: 4 - height / 2
                        onDragStarted: cell.begin()
                        onDragged: function(dx, dy) { cell.resize(dx, dy, -1, -1) }
                    }
                    CursorRectHandle {
                        objectName: "topRightHandle"
                        visible: cell.isSelected
                        space: board
                        x: cell.width - 4 - width / 2
                        y: 4 - height / 2
                        onDragStarted: cell.begin()
                        onDragged: function(dx, dy) { cell.resize(dx, dy, 1, -1) }
                    }
                    CursorRectHandle {
                        objectName: "bottomLeftHandle"
                        visible: cell.isSelected
                        space: board
                        x: 4 - width / 2
                        y: cell.height - 4 - height / 2
                        onDragStarted: cell.begin()
                        onDragged: function(dx, dy) { cell.resize(dx, dy, -1, 1) }
                    }
                    CursorRectHandle {
                        objectName: "bottomRightHandle"
                        visible: cell.isSelected
                        space: board
                        x: cell.width - 4 - width / 2
                        y: cell.height - 4 - height / 2
                        onDragStarted: cell.begin()
                        onDragged: function(dx, dy) { cell.resize(dx, dy, 1, 1) }
                    }
                }
            }
        }

        GroupBox {
            Layout.preferredWidth: 220
            Layout.fillHeight: true
            ColumnLayout {
                anchors.fill: parent
                Button {
                    objectName: "addAreaButton"
                    Layout.fillWidth: true
                    text: qsTr("Add")
                    onClicked: {
                        cursorModel.append(areas.count + 1, "")
                        linkComboBox.currentIndex = -1
                    }
                }
                GroupBox {
                    objectName: "selectingAreaGroup"
                    title: qsTr("Selecting area")
                    Layout.fillWidth: true
                    enabled: cursorModel.currentSelectIndex >= 0
                    ColumnLayout {
                        anchors.fill: parent
                        Label { text: qsTr("Link to") }
                        ComboBox {
                            id: linkComboBox
                            objectName: "linkComboBox"
                            Layout.fillWidth: true
                            model: view.targets
                            textRole: "key"
                            currentIndex: -1
                            displayText: currentIndex >= 0 && view.targets !== null
                                         ? view.targets.get(currentIndex).key : ""
                            delegate: ItemDelegate {
                                width: linkComboBox.width
                                highlighted: linkComboBox.highlightedIndex === index
                                contentItem: Text {
                                    text: model.key
                                    textFormat: Text.PlainText
                                    font: linkComboBox.font
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                            // The control's padding already leaves the arrow its room.
                            contentItem: Text {
                                leftPadding: 6
                                rightPadding: 2
                                text: linkComboBox.displayText
                                textFormat: Text.PlainText
                                font: linkComboBox.font
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                            }
                            onActivated: function(row) {
                                if (row >= 0 && view.targets !== null)
                                    cursorModel.setLinkPath(cursorModel.currentSelectIndex, view.targets.get(row).value)
                            }
                        }
                        Label {
                            objectName: "noTargetsLabel"
                            Layout.fillWidth: true
                            visible: view.targets === null || view.targets.count === 0
                            text: view.noTargetsText
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pointSize: 9
                        }
                        Button {
                            objectName: "deleteAreaButton"
                            Layout.fillWidth: true
                            text: qsTr("Delete")
                            onClicked: {
                                cursorModel.remove(cursorModel.currentSelectIndex)
                                linkComboBox.currentIndex = -1
                            }
                        }
                    }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
