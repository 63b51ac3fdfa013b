import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view"

// A 16 x 16 picture that acts as a button. A click leaves the keys where
// they are; while `tabStop` is set, Tab reaches it and Space or Enter
// presses it.
AbstractButton {
    id: button
    property alias source: picture.source
    property color pressColor: viewConst.pressColor
    property bool tabStop: false

    width: 16
    height: 16
    padding: 0
    opacity: enabled ? 1.0 : 0.4
    // Kept while it has the keys: a row that moves is the current one again at once.
    focusPolicy: tabStop || activeFocus ? Qt.TabFocus : Qt.NoFocus
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    // Left, it is no longer the one the list around it gives the keys to:
    // Tab back into the list reaches the list itself.
    onActiveFocusChanged: {
        if (!activeFocus)
            focus = false
    }

    ViewConst { id: viewConst }

    background: Rectangle {
        x: -4
        y: -4
        width: button.width + 8
        height: width
        radius: width / 2
        color: button.pressColor
        visible: button.pressed
    }
    contentItem: Image {
        id: picture
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
