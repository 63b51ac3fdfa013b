import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view"
import "../parts/thumbnail.js" as Thumbnail

// Where each entry of a pre-paginated book falls: a grid of spreads, each
// page of an entry drawn on the left page, the right page or across the
// middle, where the content list places it.
Rectangle {
    id: view
    property var model: null
    property int pageCount: 0
    property bool rightToLeft: true

    readonly property int cellWidth: 200
    readonly property int cellHeight: 130
    readonly property int gap: 5
    readonly property int margin: 5
    readonly property int pageBox: 90

    readonly property int columns: Math.max(1, Math.floor((width - 2 * margin) / (cellWidth + gap)))
    readonly property real gridWidth: width - 2 * margin
    readonly property real centring: (gridWidth - columns * (cellWidth + gap)) / 2
    readonly property real gridHeight: (cellHeight + gap) * Math.ceil(pageCount / columns)
    property alias scrollBar: scrollBar

    ViewConst { id: viewConst }

    color: viewConst.backgroundColor
    border.width: 1
    border.color: "#888888"
    clip: true

    readonly property var pictures: ["../images/icon_blank.png", "../images/icon_word.png",
        "../images/icon_text.png", "", "../images/icon_toc.png", "../images/icon_blank.png",
        "../images/icon_pdf.png", "../images/icon_md.png"]

    function cellX(i) {
        var column = i % columns
        if (rightToLeft)
            return gridWidth - (cellWidth + gap) * (column + 1) - centring
        return (cellWidth + gap) * column + centring
    }
    function cellY(i) {
        return (cellHeight + gap) * Math.floor(i / columns)
    }

    Item {
        id: grid
        objectName: "typesettingGrid"
        x: view.margin
        y: view.margin - scrollBar.position * view.gridHeight
        width: view.gridWidth
        height: view.gridHeight

        Repeater {
            model: view.pageCount
            delegate: Rectangle {
                objectName: "spreadCell" + index
                x: view.cellX(index)
                y: view.cellY(index)
                width: view.cellWidth
                height: view.cellHeight
                color: viewConst.cellColor
                border.width: 1
                border.color: "#44888888"
            }
        }

        Repeater {
            model: view.model
            // One item per page of the row: a PDF stands on as many pages as it has.
            delegate: Item {
                id: row
                readonly property int entry: index
                readonly property int contentType: model.contentType
                readonly property string filePath: model.filePath
                readonly property var places: model.pagePlaces || []

                Repeater {
                    model: row.places.length
                    delegate: Item {
                        id: entry
                        // The first page keeps the row's own name; a later page adds its index.
                        objectName: "spreadEntry" + row.entry + (index > 0 ? "." + index : "")
                        // Read while the row's pages change in number, a place may be gone.
                        readonly property var place: index < row.places.length ? row.places[index] : ({ "side": 0, "cell": 0 })
                        readonly property int cell: place.cell
                        readonly property int spread: place.side
                        // A portrait picture is 90 high, any other 90 wide.
                        readonly property real ratio: page.implicitHeight > 0 ? page.implicitWidth / page.implicitHeight : 1
                        readonly property bool portrait: page.implicitHeight > page.implicitWidth
                        readonly property real pageWidth: portrait ? view.pageBox * ratio : view.pageBox
                        readonly property real pageHeight: portrait ? view.pageBox : view.pageBox / ratio
                        readonly property real centre: view.cellX(cell) + view.cellWidth / 2

                        x: spread === 1 ? centre - pageWidth : spread === 2 ? centre : centre - pageWidth / 2
                        y: view.cellY(cell) + (view.cellHeight - pageHeight - 20) / 2
                        width: pageWidth
                        height: pageHeight + 20

                        Image {
                            id: page
                            objectName: "spreadPicture" + row.entry + (index > 0 ? "." + index : "")
                            width: entry.pageWidth
                            height: entry.pageHeight
                            cache: false
                            asynchronous: true
                            smooth: true
                            mipmap: true
                            source: row.contentType === 3 ? Thumbnail.source(row.filePath)
                                                          : view.pictures[row.contentType >= 0 && row.contentType < 8
                                                                          ? row.contentType : 0]
                        }
                        Text {
                            objectName: "spreadNumber" + row.entry + (index > 0 ? "." + index : "")
                            anchors.top: page.bottom
                            anchors.topMargin: 3
                            anchors.horizontalCenter: page.horizontalCenter
                            // The pages of a row of several are told apart as "row-page".
                            text: row.places.length > 1 ? (row.entry + 1) + "-" + (index + 1) : row.entry + 1
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }
    }

    ScrollBar {
        id: scrollBar
        objectName: "typesettingScrollBar"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: Qt.Vertical
        policy: ScrollBar.AsNeeded
        size: view.gridHeight > 0 ? Math.min(1, (view.height - view.margin) / view.gridHeight) : 1
        stepSize: view.gridHeight > 0 ? (view.cellHeight + view.gap) / view.gridHeight : 0.1
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: function(wheel) {
            if (wheel.angleDelta.y > 0)
                scrollBar.decrease()
            else if (wheel.angleDelta.y < 0)
                scrollBar.increase()
        }
    }
}
