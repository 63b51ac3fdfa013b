import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "view"

// The book page: book information and book spec.
Page {
    id: page
    property QtObject maker: null
    property bool visibleTovalinde: false
    property alias bookInfo: bookInfo
    property alias bookSpec: bookSpec
    property alias tovalinde: tovalinde

    function clear() {
        bookSpec.clear()
        bookInfo.clear()
    }

    Image {
        id: tovalinde
        objectName: "tovalindeSpec"
        source: "images/tovalinde_spec.png"
        width: 160
        height: 300
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 5
        smooth: true
        mipmap: true
        visible: page.visibleTovalinde
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.margins: 5
        contentWidth: availableWidth
        clip: true
        // A plain row: the spec view's wrapped explanations make its height
        // depend on its width, which a layout would keep re-arranging.
        Row {
            width: scroll.availableWidth
            spacing: 5
            BookInfoView {
                id: bookInfo
                objectName: "bookInfoView"
                target: page.maker
                width: (parent.width - parent.spacing) / 2
            }
            BookSpecView {
                id: bookSpec
                objectName: "bookSpecView"
                target: page.maker
                width: (parent.width - parent.spacing) / 2
            }
        }
    }
}
