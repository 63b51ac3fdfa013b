import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import "../dialogs"
import "../view"

// The image-map editor: areas of a picture page linked to other contents.
// Areas drawn, moved or linked here are not thrown away without asking:
// Escape, Cancel and the window's close button ask first while the areas
// differ from those the picture came with.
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
    // Only a pre-paginated book keeps its image maps.
    property bool prePaginated: true
    property alias editor: editor
    property alias targets: targets
    property alias question: question
    // The areas as the picture came with them: what closing leaves as it was.
    property string shownAreas: ""
    signal imageMapJSONChanged(string json)

    ListModel { id: targets }
    ViewConst { id: viewConst }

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
        shownAreas = editor.cursorModel.getCursorByJSON()
    }
    function unsaved() {
        return editor.cursorModel.getCursorByJSON() !== shownAreas
    }
    // Closes the window; the areas as they stand are not taken.
    function leave() {
        shownAreas = editor.cursorModel.getCursorByJSON()
        close()
    }
    function accept() {
        if (editor.cursorModel.containLinkPathUnsetItem()) {
            message.text = qsTr("Some areas have no \"Link to\".") + "\n"
                    + (targets.count === 0 ? editor.noTargetsText
                                           : qsTr("Choose a \"Link to\" for each area, or delete the areas without one."))
            message.open()
            return
        }
        window.imageMapJSONChanged(editor.cursorModel.getCursorByJSON())
        window.leave()
    }

    onClosing: function(close) {
        if (!unsaved())
            return
        close.accepted = false
        question.open()
    }
    onVisibleChanged: {
        if (!visible) {
            message.close()
            question.close()
        }
    }

    MessageDialog {
        id: message
        objectName: "imageMapMessage"
    }
    MessageDialog {
        id: question
        objectName: "imageMapQuestion"
        standardButtons: Dialog.Yes | Dialog.No
        noIsDefault: true
        text: qsTr("The image map has changes that are not taken into the book.\nThrow them away?")
        onAccepted: window.leave()
    }

    ColumnLayout {
        anchors.fill: parent
        // Escape closes the window without a result, as Cancel does,
        // asking first about changed areas.
        focus: true
        Keys.onEscapePressed: window.close()
        Label {
            objectName: "imageMapLayoutNote"
            Layout.fillWidth: true
            Layout.margins: 5
            visible: !window.prePaginated
            text: qsTr("Image maps are kept only in pre-paginated books. This book is reflowable: its image maps are left out. Choose \"Pre-paginated\" on the book page to keep them.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            background: Rectangle { color: viewConst.warnColor }
            padding: 4
        }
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
