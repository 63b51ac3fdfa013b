import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// A window that follows the content list with its spread preview.
ApplicationWindow {
    id: window
    property var documentListModel: null
    property alias view: view

    title: "Tavu : " + qsTr("Spread preview")
    height: 600
    width: 4 * (view.cellWidth + view.gap) + 2 * view.margin + 10

    TypesettingView {
        id: view
        objectName: "typesettingView"
        anchors.fill: parent
        // Escape closes the window, as it closes the dialogs.
        focus: true
        Keys.onEscapePressed: window.close()
        model: window.documentListModel
        pageCount: window.documentListModel ? window.documentListModel.typesSettingPageCount : 0
        rightToLeft: window.documentListModel ? window.documentListModel.pageProgressionDirection === "right" : true
    }
}
