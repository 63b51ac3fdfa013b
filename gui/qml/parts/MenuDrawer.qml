import QtQuick 2.15
import QtQuick.Controls 2.15
import "../view"

// The drawer menu: entries grouped under grey section rows, each with its
// title on the left and its key on the right.
Drawer {
    id: drawer
    signal clicked(int index)

    width: Math.min(parent.width, parent.height) * 0.4
    height: parent.height

    ViewConst { id: viewConst }

    ListModel {
        id: menuModel
        ListElement { menuIndex: 0; title: QT_TR_NOOP("New"); key: "Ctrl+N"; group: QT_TR_NOOP("File") }
        ListElement { menuIndex: 1; title: QT_TR_NOOP("Load"); key: "Ctrl+O"; group: QT_TR_NOOP("File") }
        ListElement { menuIndex: 2; title: QT_TR_NOOP("Save"); key: "Ctrl+S"; group: QT_TR_NOOP("File") }
        ListElement { menuIndex: 3; title: QT_TR_NOOP("Save as"); key: "Ctrl+Shift+S"; group: QT_TR_NOOP("File") }
        ListElement { menuIndex: 4; title: QT_TR_NOOP("Settings"); key: ""; group: QT_TR_NOOP("Tool") }
        ListElement { menuIndex: 5; title: QT_TR_NOOP("Check for updates..."); key: ""; group: QT_TR_NOOP("Tool") }
        ListElement { menuIndex: 6; title: QT_TR_NOOP("About"); key: ""; group: QT_TR_NOOP("Help") }
    }

    ListView {
        id: menuList
        objectName: "menuList"
        anchors.fill: parent
        clip: true
        model: menuModel
        section.property: "group"
        section.delegate: Rectangle {
            width: menuList.width
            height: 24
            color: "#e0e0e0"
            Label {
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr(section)
                color: "#616161"
            }
        }
        delegate: ItemDelegate {
            objectName: "menuItem" + model.menuIndex
            width: menuList.width
            contentItem: Item {
                implicitHeight: titleLabel.implicitHeight
                Label {
                    id: titleLabel
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr(model.title)
                }
                Label {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.key
                    color: viewConst.suppressColor
                }
            }
            onClicked: {
                drawer.close()
                drawer.clicked(model.menuIndex)
            }
        }
    }
}
