import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.gothiclistmodel 1.0
import "../view"

// The font names that Word import treats as sans-serif; the user's own
// names are saved on OK.
ModalDialog {
    id: dialog
    title: qsTr("Font name to judge as Sans-serif (Word only)")
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.Ok | Dialog.Cancel

    property alias fontModel: fontModel
    property alias fontList: fontList
    property alias fontNameTextField: fontNameTextField

    ViewConst { id: viewConst }
    GothicListModel { id: fontModel }

    onVisibleChanged: {
        if (visible) {
            fontModel.load()
            fontList.currentIndex = -1
        }
    }
    onAccepted: fontModel.save()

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
                        text: model.readonly ? qsTr("Fix") : ""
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
                placeholderText: qsTr("Sans-serif font name(full or part of)")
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
