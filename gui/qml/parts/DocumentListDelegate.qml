import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view"
import "thumbnail.js" as Thumbnail

// One entry of the contents list.
MouseArea {
    id: row
    objectName: "documentRow" + index

    // Disabled on the selected rows while several rows are selected.
    property bool multiSelecting: false
    // The list's current row: framed while the list has the keys, and its
    // buttons are reached by Tab.
    property bool current: false
    // The frame's colour: the style's highlight, as round a control reached by Tab.
    property color focusColor: "transparent"
    property alias upButton: upButton
    property alias downButton: downButton
    signal rowClicked(int row, int modifiers)
    signal menuRequested(Item item, int row, real x, real y)
    // A row dragged with the left button, at a height in the list's content.
    signal dragMoved(int row, real contentY)
    signal dragDropped(int row, real contentY)
    signal upClicked(int row)
    signal downClicked(int row)
    signal removeClicked(int row)
    // Shift+Tab on the row's first button: the keys go back to the list,
    // which Qt's own chain passes over on the way back.
    signal keysBack()

    readonly property var pictures: ["../images/icon_blank.png", "../images/icon_word.png",
        "../images/icon_text.png", "", "../images/icon_toc.png", "../images/icon_blank.png",
        "../images/icon_pdf.png", "../images/icon_md.png"]
    readonly property var levelTexts: [qsTr("body"), qsTr("Level 1"), qsTr("Level 2"), qsTr("Level 3"),
        qsTr("Level 4"), qsTr("Level 5"), qsTr("Level 6")]
    readonly property var handlingTexts: ["", qsTr("Fix"), qsTr("Scroll")]
    readonly property var spreadPictures: ["../images/page_spread_center.png",
        "../images/page_spread_left.png", "../images/page_spread_right.png"]

    readonly property bool cover: model.isCover
    readonly property bool toc: model.contentType === 4
    readonly property bool missing: !model.existFile
    // The row stopped the last run; marked until the next one.
    readonly property bool failed: model.failed
    readonly property bool buttonsEnabled: !(multiSelecting && model.selected)

    height: 100
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    hoverEnabled: true
    pressAndHoldInterval: 800

    ViewConst { id: viewConst }

    // The list does not take a drag away from a row: rows are reordered by dragging.
    preventStealing: true
    property bool dragging: false
    property bool dragged: false
    property real pressY: 0

    function contentY(y) {
        return mapToItem(ListView.view.contentItem, 0, y).y
    }

    onPressed: function(mouse) {
        pressY = mouse.y
        dragging = false
        dragged = false
    }
    onPositionChanged: function(mouse) {
        if (!(pressedButtons & Qt.LeftButton))
            return
        if (!dragging && Math.abs(mouse.y - pressY) > 10)
            dragging = true
        if (dragging)
            row.dragMoved(index, contentY(mouse.y))
    }
    onReleased: function(mouse) {
        if (!dragging)
            return
        dragging = false
        dragged = true
        row.dragDropped(index, contentY(mouse.y))
    }
    onCanceled: dragging = false
    onClicked: function(mouse) {
        if (dragged)
            return
        if (mouse.button === Qt.RightButton)
            row.menuRequested(row, index, mouse.x, mouse.y)
        else
            row.rowClicked(index, mouse.modifiers)
    }
    onPressAndHold: function(mouse) {
        if (!dragging)
            row.menuRequested(row, index, mouse.x, mouse.y)
    }

    function pictureOf(type, path) {
        if (type === 3)
            return Thumbnail.source(path)
        if (type >= 0 && type < pictures.length)
            return pictures[type]
        return pictures[0]
    }

    function levelText() {
        if (cover)
            return qsTr("cover")
        if (toc)
            return qsTr("Up to level %1").arg(model.tocLevel)
        var level = model.headingLevel
        return level >= 0 && level < levelTexts.length ? levelTexts[level] : ""
    }

    Rectangle {
        anchors.fill: parent
        color: "#aaffffff"
    }
    Rectangle {
        objectName: "failedMark"
        anchors.fill: parent
        color: viewConst.errorColor
        opacity: 0.5
        visible: row.failed
    }
    Rectangle {
        anchors.fill: parent
        color: viewConst.selectingColor
        border.width: 1
        border.color: viewConst.selectingBorderColor
        opacity: model.selected ? 0.6 : row.containsMouse ? 0.2 : 0
        Behavior on opacity { NumberAnimation { duration: 100 } }
    }

    Rectangle {
        objectName: "rowFocusFrame"
        anchors.fill: parent
        color: "transparent"
        border.width: 2
        border.color: row.focusColor
        visible: row.current && row.ListView.view !== null && row.ListView.view.activeFocus
    }

    Rectangle {
        id: frame
        x: 3
        anchors.verticalCenter: parent.verticalCenter
        width: 94
        height: 94
        color: "transparent"
        border.width: row.cover ? 2 : 1
        border.color: row.cover ? viewConst.accentColor : row.missing ? viewConst.suppressColor : "#bdbdbd"
        Image {
            objectName: "entryPicture"
            anchors.centerIn: parent
            width: 90
            height: 90
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            smooth: true
            mipmap: true
            sourceSize.width: 180
            sourceSize.height: 180
            source: row.pictureOf(model.contentType, model.filePath)
            opacity: row.missing ? 0.4 : 1.0
        }
    }

    Column {
        anchors.left: frame.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "fileNameText"
            width: parent.width
            text: model.fileName
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            elide: Text.ElideMiddle
            color: row.missing ? viewConst.suppressColor : "black"
        }
        Text {
            objectName: "filePathText"
            width: parent.width
            text: row.missing ? qsTr("Missing: %1").arg(model.filePath)
                              : row.failed ? qsTr("Not converted: %1").arg(model.filePath) : model.filePath
            textFormat: Text.PlainText
            font.pixelSize: 10
            elide: Text.ElideMiddle
            color: row.failed ? "black" : viewConst.suppressColor
        }
        Row {
            width: parent.width
            spacing: 8
            Text {
                objectName: "headingLevelText"
                text: row.levelText()
                font.pixelSize: 12
                color: row.missing ? viewConst.suppressColor : "black"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "imageHandlingText"
                text: model.imageHandling >= 0 && model.imageHandling < row.handlingTexts.length
                      ? row.handlingTexts[model.imageHandling] : ""
                font.pixelSize: 12
                visible: text.length > 0
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "headingText"
                width: Math.max(0, parent.width - x)
                text: model.headingText
                textFormat: Text.PlainText
                font.pixelSize: 14
                elide: Text.ElideRight
                color: row.cover || row.missing ? viewConst.suppressColor : "black"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Image {
                objectName: "spreadPicture"
                width: 32
                height: 20
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                source: model.pageSpread >= 0 && model.pageSpread < row.spreadPictures.length
                        ? row.spreadPictures[model.pageSpread] : row.spreadPictures[0]
            }
            Image {
                objectName: "linkPicture"
                width: 16
                height: 16
                smooth: true
                mipmap: true
                visible: model.hasImageMap
                source: "../images/link.png"
            }
            ImageButton {
                id: upButton
                objectName: "upButton"
                tabStop: row.current
                Keys.onBacktabPressed: row.keysBack()
                Keys.onTabPressed: function(event) {
                    if (event.modifiers & Qt.ShiftModifier)
                        row.keysBack()
                    else
                        event.accepted = false
                }
                source: "../images/icon_up.png"
                enabled: row.buttonsEnabled
                onClicked: row.upClicked(index)
            }
            ImageButton {
                id: downButton
                objectName: "downButton"
                tabStop: row.current
                source: "../images/icon_down.png"
                enabled: row.buttonsEnabled
                onClicked: row.downClicked(index)
            }
            // with the row's spacing, a 16-pixel gap
            Item { width: 0; height: 1 }
            ImageButton {
                id: removeButton
                objectName: "removeButton"
                tabStop: row.current
                source: "../images/icon_trash.png"
                enabled: row.buttonsEnabled
                onClicked: row.removeClicked(index)
            }
        }
    }
}
