import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.settings 1.1
import "../view"

// The recent projects, newest on top, kept in the setting "recentOpenFiles".
GroupBox {
    id: recent
    title: qsTr("Recent projects")
    visible: recentModel.count > 0

    readonly property int maxCount: 10
    // Entries are written back as soon as they change, once the stored ones are in.
    property bool ready: false
    property alias count: recentModel.count
    signal loaded()
    signal openRequested(string path)

    ViewConst { id: viewConst }

    Settings {
        id: recentSettings
        property string recentOpenFiles: ""
    }

    ListModel { id: recentModel }

    // An entry without a title keeps an empty name, shown in the language of
    // the day as "<No Title>".
    function append(name, path) {
        name = name === undefined || name === null ? "" : String(name)
        path = String(path)
        for (var i = 0; i < recentModel.count; i++) {
            if (recentModel.get(i).path === path) {
                recentModel.setProperty(i, "name", name)
                recentModel.move(i, 0, 1)
                if (ready)
                    store()
                return
            }
        }
        recentModel.insert(0, { "name": name, "path": path })
        while (recentModel.count > maxCount)
            recentModel.remove(recentModel.count - 1)
        if (ready)
            store()
    }

    function remove(path) {
        for (var i = 0; i < recentModel.count; i++) {
            if (recentModel.get(i).path === path) {
                recentModel.remove(i)
                if (ready)
                    store()
                return
            }
        }
    }

    function entry(row) {
        return recentModel.get(row)
    }

    function restore() {
        var text = recentSettings.recentOpenFiles
        if (text.length === 0)
            return
        var list
        try {
            list = JSON.parse(text)
        } catch (e) {
            return
        }
        if (!Array.isArray(list))
            return
        for (var i = 0; i < list.length; i++) {
            var element = list[i]
            if (element === null || typeof element !== "object")
                continue
            if (typeof element.path !== "string" || element.path.length === 0)
                continue
            // Earlier runs stored the English placeholder in place of a title.
            var name = typeof element.name === "string" && element.name !== "<No Title>" ? element.name : ""
            append(name, element.path)
        }
    }

    function store() {
        var list = []
        for (var i = recentModel.count - 1; i >= 0; i--) {
            var item = recentModel.get(i)
            if (item.path.length === 0)
                continue
            list.push({ "name": item.name, "path": item.path })
        }
        recentSettings.recentOpenFiles = list.length > 0 ? JSON.stringify(list) : ""
    }

    Component.onCompleted: {
        restore()
        ready = true
        loaded()
    }
    Component.onDestruction: store()

    // A column of the entries, not a list view: Tab goes through items in
    // the order they stand, which a list view leaves as it made them (an
    // entry put on top came last).
    Flickable {
        id: recentList
        objectName: "recentList"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: entries.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        Column {
            id: entries
            width: recentList.width
            Repeater {
                model: recentModel
                // Each entry is reached by Tab and opened by Enter or Space, as by a click.
                delegate: ItemDelegate {
                    id: row
                    objectName: "recentItem" + index
                    width: entries.width
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    padding: 4
                    Keys.onReturnPressed: row.clicked()
                    Keys.onEnterPressed: row.clicked()
                    onClicked: recent.openRequested(model.path)
                    background: Rectangle {
                        color: row.down ? "#d0d0d0" : row.hovered ? "#eeeeee" : "transparent"
                    }
                    contentItem: Column {
                        Label {
                            width: parent.width
                            objectName: "recentName"
                            text: (index + 1) + " : " + (model.name ? model.name : qsTr("<No Title>"))
                            textFormat: Text.PlainText
                            font.pointSize: 12
                            elide: Text.ElideRight
                        }
                        Label {
                            width: parent.width
                            text: model.path
                            textFormat: Text.PlainText
                            color: viewConst.suppressColor
                            elide: Text.ElideMiddle
                        }
                    }
                }
            }
        }
    }
}
