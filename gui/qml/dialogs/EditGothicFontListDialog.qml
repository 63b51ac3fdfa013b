import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.gothiclistmodel 1.0
import "../view"

// The font names that Word import treats as sans-serif; the user's own
// names are saved on OK. Names added or removed are not thrown away without
// asking: Escape and Cancel ask first.
ModalDialog {
    id: dialog
    title: qsTr("Fonts taken as sans-serif (Word documents)")
    anchors.centerIn: parent
    // Escape and Cancel ask first while the list has changes (requestClose).
    closePolicy: Popup.NoAutoClose

    footer: DialogButtonBox {
        Button {
            objectName: "gothicFontOkButton"
            text: qsTr("OK")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            objectName: "gothicFontCancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.requestClose()
        }
    }

    property alias fontModel: fontModel
    property alias fontList: fontList
    property alias fontNameTextField: fontNameTextField
    property alias question: question
    // The names as they were loaded: what closing leaves as it was.
    property string shownNames: ""

    ViewConst { id: viewConst }
    GothicListModel { id: fontModel }

    function names() {
        var list = []
        for (var i = 0; i < fontModel.rowCount(); i++)
            list.push(fontModel.item(i, GothicListModel.NameRole))
        return JSON.stringify(list)
    }
    function unsaved() {
        return names() !== shownNames
    }
    function requestClose() {
        if (unsaved())
            question.open()
        else
            dialog.reject()
    }

    onVisibleChanged: {
        if (visible) {
            fontModel.load()
            fontList.currentIndex = -1
            fontNameTextField.text = ""
            shownNames = names()
        } else {
            question.close()
        }
    }
    onAccepted: fontModel.save()

    Shortcut {
        sequence: "Escape"
        enabled: dialog.opened && !question.visible
        onActivated: dialog.requestClose()
    }

    MessageDialog {
        id: question
        objectName: "gothicFontQuestion"
        standardButtons: Dialog.Yes | Dialog.No
        // Yes throws the names added or removed away.
        noIsDefault: true
        text: qsTr("The font list has changes that are not saved.\nThrow them away?")
        onAccepted: dialog.reject()
    }

    ColumnLayout {
        spacing: 4
        Frame {
            padding: 1
            ListView {
                id: fontList
                objectName: "fontList"
                implicitWidth: 400
                implicitHeight: 300
                clip: true
                model: fontModel
                currentIndex: -1
                ScrollBar.vertical: ScrollBar { id: fontBar }
                delegate: Rectangle {
                    // Beside the bar, not under it.
                    width: fontList.width - (fontBar.size < 1 ? fontBar.width : 0)
                    height: nameText.implicitHeight + 6
                    color: ListView.isCurrentItem ? viewConst.selectingColor : "transparent"
                    Text {
                        id: nameText
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.right: fixText.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pointSize: 12
                    }
                    Text {
                        id: fixText
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.readonly ? qsTr("Built-in") : ""
                        color: viewConst.suppressColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: fontList.currentIndex = index
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: fontNameTextField
                objectName: "fontNameTextField"
                Layout.fillWidth: true
                selectByMouse: true
                placeholderText: qsTr("Font name, or part of it")
                // Enter on a typed name adds it, instead of closing the dialog.
                Keys.onShortcutOverride: function(event) {
                    event.accepted = text.length > 0 && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                }
                onAccepted: addFontButton.clicked()
            }
            Button {
                id: addFontButton
                objectName: "addFontButton"
                text: qsTr("Add")
                enabled: fontNameTextField.text.length > 0
                onClicked: {
                    if (fontNameTextField.text.length === 0)
                        return
                    fontModel.append(fontNameTextField.text, false)
                    fontNameTextField.text = ""
                }
            }
            Button {
                objectName: "removeFontButton"
                text: qsTr("Remove")
                enabled: fontList.currentIndex < 0 || !fontModel.item(fontList.currentIndex, GothicListModel.ReadonlyRole)
                onClicked: fontModel.remove(fontList.currentIndex)
            }
        }
    }
}
