import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "view"
import "parts"

// The book page: book information and book spec.
Page {
    id: page
    property QtObject maker: null
    property bool visibleTovalinde: false
    property alias bookInfo: bookInfo
    property alias bookSpec: bookSpec
    property alias tovalinde: tovalinde

    function clear() {
        bookSpec.clear()
        bookInfo.clear()
    }

    // The mascot has a strip of its own, so that no control lies over it.
    Image {
        id: tovalinde
        objectName: "tovalindeSpec"
        source: "images/tovalinde_spec.png"
        width: 120
        height: 225
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 5
        smooth: true
        mipmap: true
        visible: page.visibleTovalinde
    }

    ScrollView {
        id: scroll
        objectName: "bookScroll"
        anchors.fill: parent
        anchors.margins: 5
        anchors.rightMargin: tovalinde.visible ? tovalinde.width + 10 : 5
        contentWidth: availableWidth
        contentHeight: pageRow.height
        clip: true
        // A bar that shows whenever the page is taller than the window.
        ScrollBar.vertical: ScrollBar {
            objectName: "bookScrollBar"
            parent: scroll
            x: scroll.mirrored ? 0 : scroll.width - width
            y: scroll.topPadding
            height: scroll.availableHeight
            active: scroll.ScrollBar.horizontal.active
            policy: scroll.contentHeight > scroll.availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        // A plain row: the spec view's wrapped explanations make its height
        // depend on its width, which a layout would keep re-arranging.
        Row {
            id: pageRow
            // Beside the bar, not under it.
            width: scroll.availableWidth - (scroll.ScrollBar.vertical.visible ? scroll.ScrollBar.vertical.width : 0)
            spacing: 5
            BookInfoView {
                id: bookInfo
                objectName: "bookInfoView"
                target: page.maker
                width: (parent.width - parent.spacing) / 2
            }
            BookSpecView {
                id: bookSpec
                objectName: "bookSpecView"
                target: page.maker
                width: (parent.width - parent.spacing) / 2
            }
        }
    }
    // What lies below the fold is told, as in the other views that scroll.
    ScrollViewGuide {
        objectName: "bookScrollGuide"
        anchors.fill: scroll
        anchors.rightMargin: scroll.ScrollBar.vertical.visible ? scroll.ScrollBar.vertical.width : 0
        flickable: scroll.contentItem
        scrollBar: scroll.ScrollBar.vertical
    }
}
