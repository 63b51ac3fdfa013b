import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.platform 1.1 as Platform
import jp.kuvan.plugin.systemtools 1.0
import "view"
import "parts"

// The make page: output file, validation messages, the Make button and the
// detail settings panel.
Page {
    id: page
    property QtObject maker: null
    property string kindleGenPath: ""
    property bool visibleTovalinde: false
    // True while the page is the current tab.
    property bool activeView: false
    property alias pathTextField: pathTextField
    property alias kindleGenCheckBox: kindleGenCheckBox
    property alias makeButton: makeButton
    property alias errorMessageLabel: errorMessageLabel
    property alias warningMessageLabel: warningMessageLabel
    property alias detailView: detailView
    property alias detailOpened: detailPanel.opened
    property alias tovalinde: tovalinde
    property alias selectDialog: selectDialog

    signal makeClicked()

    ViewConst { id: viewConst }
    SystemTools { id: systemtools }

    function clear() {
        givePath("")
        kindleGenCheckBox.checked = false
        detailView.clear()
    }
    function feedback(source) {
        givePath(source.outputFile)
        kindleGenCheckBox.checked = source.isGenKindleFile
        detailView.feedback(source)
    }
    // The field holds the book's path, and the job has the file it names: a
    // path given by the project or the save dialog is judged and written as
    // it is. A path typed here is taken from the project's folder when it
    // is relative, as the project reads its own paths (from the documents
    // folder while the book has no project file), and a name without a
    // suffix gets ".epub"; once it is taken (Enter, the field left, Make),
    // the field shows the whole path, as the save dialog gives it, not
    // while it is being typed.
    property bool pathTyped: false
    function givePath(path) {
        pathTextField.text = path
        pathTyped = false
    }
    function placedPath(text) {
        var project = page.maker ? page.maker.settingFilePath : ""
        var folder = project.length > 0 ? systemtools.absoluteDir(project) : systemtools.documentPath()
        return systemtools.pathFrom(folder, systemtools.pathUrl2Local(text))
    }
    function takeTypedPath() {
        if (!pathTyped)
            return
        pathTyped = false
        var taken = systemtools.epubFilePath(placedPath(pathTextField.text))
        if (taken !== pathTextField.text)
            pathTextField.text = taken
    }

    onActiveViewChanged: {
        if (activeView && page.maker)
            page.maker.checkBookInfo()
        if (activeView)
            bounce.restart()
        else
            bounce.stop()
    }

    Platform.FileDialog {
        id: selectDialog
        title: qsTr("Select EPUB file")
        fileMode: Platform.FileDialog.SaveFile
        defaultSuffix: "epub"
        nameFilters: [qsTr("EPUB file (*.epub)"), qsTr("All files (*)")]
        onAccepted: page.givePath(systemtools.pathUrl2Local(file.toString()))
    }

    Image {
        id: tovalinde
        objectName: "tovalindeStart"
        source: "images/tovalinde_start.png"
        width: 160
        height: 300
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        smooth: true
        mipmap: true
        visible: page.visibleTovalinde
    }

    // Plain columns: the wrapped messages make their height depend on their
    // width, which a layout would keep re-arranging. The messages stand
    // above the path and "Make", which keep their place while messages come
    // and go (unless the messages need the room).
    Column {
        id: messageColumn
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: makeColumn.top
        anchors.bottomMargin: 8
        width: makeColumn.width
        spacing: 8

        Label {
            id: errorMessageLabel
            objectName: "errorMessageLabel"
            width: parent.width
            text: page.maker ? page.maker.errorMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pointSize: 14
            color: viewConst.errorTextColor
            visible: text.length > 0
        }
        Label {
            id: warningMessageLabel
            objectName: "warningMessageLabel"
            width: parent.width
            text: page.maker ? page.maker.warningMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pointSize: 12
            visible: text.length > 0
        }
    }
    Column {
        id: makeColumn
        objectName: "makeColumn"
        // Under the open detail panel, out of reach of the keys as of the pointer.
        enabled: !detailPanel.opened
        x: (parent.width - width) / 2
        y: Math.max((parent.height - height) / 2, messageColumn.height + 8)
        width: Math.max(200, Math.min(parent.width - 120, 560))
        spacing: 8

        Item {
            width: parent.width
            height: selectButton.height
            Label {
                anchors.left: parent.left
                anchors.right: selectButton.left
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: qsTr("EPUB file path (folder and file name):")
            }
            Button {
                id: selectButton
                objectName: "selectPathButton"
                anchors.right: parent.right
                text: qsTr("Select...")
                onClicked: {
                    var local = systemtools.pathUrl2Local(pathTextField.text)
                    selectDialog.folder = local.length > 0 ? systemtools.pathLocal2Url(systemtools.absoluteDir(local))
                                                           : systemtools.pathLocal2Url(systemtools.documentPath())
                    // Offered under its own name, given again once the dialog
                    // stands open, as the first opening shows only that.
                    var offered = local.length > 0 ? systemtools.pathLocal2Url(local) : ""
                    if (offered !== "")
                        selectDialog.currentFile = offered
                    selectDialog.open()
                    if (offered !== "")
                        selectDialog.currentFile = offered
                }
            }
        }
        TextField {
            id: pathTextField
            objectName: "pathTextField"
            width: parent.width
            selectByMouse: true
            Component.onCompleted: {
                if (viewConst.name === "normal")
                    background.color = "transparent"
            }
            onTextChanged: {
                if (page.maker)
                    page.maker.outputFile = page.placedPath(text)
            }
            onTextEdited: page.pathTyped = true
            onEditingFinished: page.takeTypedPath()
        }
        CheckBox {
            id: kindleGenCheckBox
            objectName: "kindleGenCheckBox"
            text: qsTr("Also make a Kindle file (mobi)")
            visible: page.kindleGenPath.length > 0
            onCheckedChanged: {
                if (page.maker)
                    page.maker.isGenKindleFile = checked
            }
        }
        Button {
            id: makeButton
            objectName: "makeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            text: qsTr("Make")
            enabled: page.maker !== null && page.maker.canMaking
            onClicked: page.makeClicked()
        }
    }

    Label {
        id: detailHint
        objectName: "detailHintLabel"
        text: qsTr("Detail settings ->")
        anchors.right: detailToggle.left
        anchors.rightMargin: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        transform: Translate { id: hintShift; x: 0 }
        visible: !detailPanel.opened
    }
    SequentialAnimation {
        id: bounce
        objectName: "detailHintBounce"
        PauseAnimation { duration: 1500 }
        SequentialAnimation {
            loops: 3
            NumberAnimation { target: hintShift; property: "x"; to: -30; duration: 150; easing.type: Easing.OutSine }
            NumberAnimation { target: hintShift; property: "x"; to: 0; duration: 500; easing.type: Easing.OutBounce }
        }
        onStopped: hintShift.x = 0
    }

    Rectangle {
        id: dimmer
        objectName: "detailDimmer"
        anchors.fill: parent
        color: "#66000000"
        opacity: detailPanel.opened ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        MouseArea {
            anchors.fill: parent
            enabled: detailPanel.opened
            onClicked: detailPanel.opened = false
        }
    }

    // Escape closes the detail panel, as a click beside it does.
    Shortcut {
        sequence: "Escape"
        enabled: detailPanel.opened && page.activeView
        onActivated: detailPanel.opened = false
    }

    Rectangle {
        id: detailPanel
        objectName: "detailPanel"
        property bool opened: false
        width: Math.min(page.width - 60, 560)
        height: page.height
        x: opened ? page.width - width : page.width
        // Closed, it is out of sight and out of the keyboard's reach.
        visible: x < page.width
        color: viewConst.backgroundColor
        Behavior on x { NumberAnimation { duration: 200 } }

        ScrollView {
            id: detailScroll
            objectName: "detailScroll"
            anchors.fill: parent
            anchors.margins: 5
            contentWidth: availableWidth
            clip: true
            // Shown from the start while the switches go on below the fold.
            ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            DetailSettingsView {
                id: detailView
                objectName: "detailSettingsView"
                // Beside the bar, not under it.
                width: detailScroll.availableWidth
                       - (detailScroll.ScrollBar.vertical.visible ? detailScroll.ScrollBar.vertical.width : 0)
                target: page.maker
                userCssEnabled: page.maker !== null && page.maker.editingFile.length > 0
            }
        }
        ScrollViewGuide {
            anchors.fill: detailScroll
            flickable: detailScroll.contentItem
            scrollBar: detailScroll.ScrollBar.vertical
        }
    }

    Button {
        id: detailToggle
        objectName: "detailToggleButton"
        width: 40
        height: 40
        x: detailPanel.x - width
        anchors.bottom: parent.bottom
        text: detailPanel.opened ? ">>" : "<<"
        onClicked: detailPanel.opened = !detailPanel.opened
    }
}
