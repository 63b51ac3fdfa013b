import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15

// The keys of an open dialog, one way for every dialog: the dialog takes the
// focus when it opens, so that Tab goes round its own controls and nothing
// behind it reacts; Enter and Return press the push button that has the
// focus and is in sight, or else ask for the dialog's default button
// (enterPressed). The keys act only while the dialog is the open one on top.
QtObject {
    id: keys
    property T.Popup dialog: null
    signal enterPressed()

    // The item that has the focus in the dialog, or null.
    function focusedItem() {
        var popupItem = dialog && dialog.contentItem ? dialog.contentItem.parent : null
        for (var up = start.windowFocus; up; up = up.parent) {
            if (up === popupItem)
                return start.windowFocus
        }
        return null
    }

    function pressEnter() {
        var item = focusedItem()
        // A push button, not a box or a choice that Enter would toggle; one
        // that went out of sight ("Show details" once clicked) keeps the
        // focus, but Enter is the default button's again.
        if (item && item.visible && typeof item.clicked === "function" && item.checkable === false) {
            if (item.enabled)
                item.clicked()
            return
        }
        keys.enterPressed()
    }

    Component.onCompleted: {
        if (dialog)
            dialog.focus = true
    }

    // Holds the focus while no control has it, from each opening on: the
    // first Tab goes to the first control of the content (the dialog's own
    // chain would begin at its buttons), Backtab to the last control.
    property Item start: Item {
        parent: keys.dialog && keys.dialog.contentItem ? keys.dialog.contentItem.parent : null
        focus: true
        readonly property Item windowFocus: Window.activeFocusItem
        // Shift+Tab comes as Backtab from most keyboards, as Tab with Shift from some.
        Keys.onTabPressed: function(event) {
            if (event.modifiers & Qt.ShiftModifier)
                keys.focusOn(keys.lastControl(), Qt.BacktabFocusReason)
            else
                keys.focusOn(keys.dialog.contentItem.nextItemInFocusChain(true), Qt.TabFocusReason)
        }
        Keys.onBacktabPressed: keys.focusOn(keys.lastControl(), Qt.BacktabFocusReason)
    }
    // The control a Tab round of the dialog ends at.
    function lastControl() {
        var first = dialog.contentItem.nextItemInFocusChain(true)
        var last = first
        for (var next = first ? first.nextItemInFocusChain(true) : null, n = 0; next && next !== first && n < 500;
             next = next.nextItemInFocusChain(true), n++)
            last = next
        return last
    }
    function focusOn(item, reason) {
        if (item)
            item.forceActiveFocus(reason)
    }
    property Connections opening: Connections {
        target: keys.dialog
        function onAboutToShow() { keys.start.focus = true }
    }

    property Shortcut enter: Shortcut {
        sequences: ["Return", "Enter"]
        enabled: keys.dialog !== null && keys.dialog.opened
        onActivated: keys.pressEnter()
    }
}
