import QtQuick 2.15

// A corner handle of the selected area: a red circle that reports drags
// as the pointer's movement since the press, in the coordinates of `space`.
Rectangle {
    id: handle
    property Item space: null
    signal dragStarted()
    signal dragged(real dx, real dy)

    width: 12
    height: 12
    radius: 6
    color: "#dd0000"

    MouseArea {
        id: mouse
        anchors.fill: parent
        anchors.margins: -4
        preventStealing: true
        property point start
        onPressed: function(event) {
            start = mapToItem(handle.space, event.x, event.y)
            handle.dragStarted()
        }
        onPositionChanged: function(event) {
            var p = mapToItem(handle.space, event.x, event.y)
            handle.dragged(p.x - start.x, p.y - start.y)
        }
    }
}
