import QtQuick 2.15

// Where Tab goes in the main window, and that it is seen: a control on a
// page that is not shown is passed over, the control reached is scrolled
// into view, and this frame is drawn on it in every style (some styles show
// the focus too faintly to be found).
Rectangle {
    id: frame
    objectName: "focusFrame"
    // The item that has the keys: the window's activeFocusItem.
    property Item target: null
    // Pages of which only one is shown at a time, and the one shown.
    property var pageItems: []
    property Item shownPage: null

    readonly property bool tabbed: target !== null
                                   && (target.focusReason === Qt.TabFocusReason
                                       || target.focusReason === Qt.BacktabFocusReason)

    // Text fields have no visual focus of their own: reached by Tab, they are framed too.
    parent: target !== null && (target.visualFocus === true || tabbed) ? target : null
    // On the control's face, where the style draws one: not a mere underline,
    // nor a ripple round a tool button's icon (half its height), which the
    // frame would only outline the icon on.
    readonly property Item face: parent && parent.background && parent.background.height > parent.height / 2
                                 ? parent.background : null
    x: face ? face.x : 0
    y: face ? face.y : 0
    width: face ? face.width : parent ? parent.width : 0
    height: face ? face.height : parent ? parent.height : 0
    z: 1000
    color: "transparent"
    border.width: 2
    border.color: parent && parent.palette ? parent.palette.highlight : "transparent"

    // Whether an item is not on a page, or on the page shown.
    function shown(item) {
        var page = pageOf(item)
        return page === null || page === shownPage
    }

    function pageOf(item) {
        for (var up = item; up; up = up.parent) {
            if (pageItems.indexOf(up) >= 0)
                return up
        }
        return null
    }

    // The nearest view that scrolls up and down shows the whole control.
    function scrollTo(item) {
        for (var up = item.parent; up; up = up.parent) {
            if (up.contentY === undefined || up.contentItem === undefined || up.interactive === undefined)
                continue
            var place = up.contentItem.mapFromItem(item, 0, 0, item.width, item.height)
            var top = up.contentY
            if (place.y < top)
                top = place.y
            else if (place.y + place.height > top + up.height)
                top = place.y + place.height - up.height
            up.contentY = Math.max(up.originY, Math.min(top, up.originY + up.contentHeight - up.height))
            return
        }
    }

    onTargetChanged: {
        if (!tabbed)
            return
        if (shown(target)) {
            scrollTo(target)
            return
        }
        var reason = target.focusReason
        var next = target
        for (var steps = 0; steps < 1000; steps++) {
            next = next.nextItemInFocusChain(reason === Qt.TabFocusReason)
            if (!next || next === target || shown(next))
                break
        }
        // Not while the focus is still being given to the target.
        if (next && next !== target)
            Qt.callLater(function() { next.forceActiveFocus(reason) })
    }
    // Keys left on a page that is no longer shown go to the page shown.
    onShownPageChanged: {
        if (target !== null && !shown(target) && shownPage)
            shownPage.forceActiveFocus()
    }
}
