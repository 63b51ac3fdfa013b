import QtQuick 2.15

// One clickable area of the picture: a red frame, thicker while selected;
// pressing selects it, dragging reports the pointer's movement since the
// press, in the coordinates of `space`.
Rectangle {
    id: area
    property bool selected: false
    property Item space: null
    signal pressed()
    signal dragged(real dx, real dy)

    color: "transparent"
    border.width: 2
    border.color: "#dd0000"

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        color: "transparent"
        border.width: 3
        border.color: "#dd0000"
        visible: area.selected
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        property point start
        onPressed: function(event) {
            start = mapToItem(area.space, event.x, event.y)
            area.pressed()
        }
        onPositionChanged: function(event) {
            var p = mapToItem(area.space, event.x, event.y)
            area.dragged(p.x - start.x, p.y - start.y)
        }
    }
}
