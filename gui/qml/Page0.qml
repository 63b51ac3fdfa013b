import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "view"
import "parts"

// The start page: new and load buttons and the recent projects.
Page {
    id: page
    property bool visibleTovalinde: false
    property alias recentList: recentList
    property alias tovalinde: tovalinde
    signal newClicked()
    signal loadClicked()
    signal recentClicked(string path)
    signal recentLoaded()

    ViewConst { id: viewConst }

    ColumnLayout {
        id: buttons
        anchors.top: parent.top
        anchors.topMargin: 30
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Welcome to Tavu!")
            font.pointSize: 14
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            Button {
                objectName: "newButton"
                text: qsTr("New")
                Layout.preferredWidth: 120
                onClicked: page.newClicked()
            }
            Button {
                objectName: "loadButton"
                text: qsTr("Load")
                Layout.preferredWidth: 120
                onClicked: page.loadClicked()
            }
        }
    }

    Image {
        id: tovalinde
        objectName: "tovalindeWelcome"
        source: "images/tovalinde_welcome.png"
        width: 160
        height: 300
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 10
        smooth: true
        mipmap: true
        visible: page.visibleTovalinde
    }

    RecentList {
        id: recentList
        anchors.top: buttons.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: page.visibleTovalinde ? tovalinde.left : parent.right
        anchors.rightMargin: 20
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        onOpenRequested: function(path) { page.recentClicked(path) }
        onLoaded: page.recentLoaded()
    }
}
