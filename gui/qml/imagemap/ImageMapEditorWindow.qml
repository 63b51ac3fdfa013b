import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import "../dialogs"

// The image-map editor: areas of a picture page linked to other contents.
ApplicationWindow {
    id: window
    title: "Tavu : " + qsTr("Image map editor")
    width: 800
    height: 600
    minimumWidth: 800
    minimumHeight: 600
    modality: Qt.ApplicationModal

    property alias source: editor.source
    property int docIndex: -1
    property alias editor: editor
    property alias targets: targets
    signal imageMapJSONChanged(string json)

    ListModel { id: targets }

    function setContents(json) {
        targets.clear()
        var list
        try {
            list = JSON.parse(json)
        } catch (e) {
            return
        }
        if (!Array.isArray(list))
            return
        for (var i = 0; i < list.length; i++) {
            var element = list[i]
            var key = element !== null && typeof element === "object" && element.headingText !== undefined
                    ? String(element.headingText) : ""
            var value = element !== null && typeof element === "object" && element.filePath !== undefined
                    ? String(element.filePath) : ""
            targets.append({ "key": key, "value": value })
        }
    }
    function setImageMap(json) {
        editor.cursorModel.setCursorFromJSON(json)
        editor.cursorModel.select(0)
        editor.showCurrentLink()
    }
    function accept() {
        if (editor.cursorModel.containLinkPathUnsetItem()) {
            message.text = qsTr("Contain unset Link to. Please set for all.")
            message.open()
            return
        }
        window.imageMapJSONChanged(editor.cursorModel.getCursorByJSON())
        window.close()
    }

    MessageDialog {
        id: message
        objectName: "imageMapMessage"
    }

    ColumnLayout {
        anchors.fill: parent
        ImageMapEditorView {
            id: editor
            objectName: "imageMapEditorView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            targets: targets
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 5
            Button {
                objectName: "imageMapOkButton"
                text: qsTr("OK")
                onClicked: window.accept()
            }
            Button {
                objectName: "imageMapCancelButton"
                text: qsTr("Cancel")
                onClicked: window.close()
            }
        }
    }
}
