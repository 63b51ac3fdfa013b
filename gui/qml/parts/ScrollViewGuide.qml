import QtQuick 2.15
import QtQuick.Controls 2.15

// Arrows over a scroll view that tell there is more above or below.
Item {
    id: guide
    // The Flickable of the scroll view and its vertical scroll bar.
    property Flickable flickable: null
    property ScrollBar scrollBar: null

    // The arrows give way while the view is scrolled, by the bar or
    // otherwise; not while the pointer only rests on the bar, which it does
    // where the button that opened the view leaves it.
    readonly property bool barActive: (scrollBar !== null && scrollBar.pressed)
                                      || (flickable !== null && flickable.moving)
    readonly property bool canGoUp: flickable !== null && flickable.contentY > flickable.originY + 1
    readonly property bool canGoDown: flickable !== null
                                      && flickable.contentY + flickable.height < flickable.originY + flickable.contentHeight - 1

    Image {
        objectName: "scrollUpGuide"
        source: "../images/scroll_up.png"
        width: 30
        height: 30
        opacity: 0.5
        anchors.top: parent.top
        anchors.right: parent.right
        visible: guide.canGoUp && !guide.barActive
    }
    Image {
        objectName: "scrollDownGuide"
        source: "../images/scroll_down.png"
        width: 30
        height: 30
        opacity: 0.5
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        visible: guide.canGoDown && !guide.barActive
    }
}
