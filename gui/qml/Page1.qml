import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Qt.labs.platform 1.1 as Platform
import Qt.labs.settings 1.1
import jp.kuvan.plugin.epubmaker 1.0
import jp.kuvan.plugin.documentlistmodel 1.0
import jp.kuvan.plugin.systemtools 1.0
import "view"
import "parts"
import "dialogs"

// The contents page: the book's job object and content list, the list of
// entries and the settings of the current entry.
Page {
    id: page

    property alias maker: maker
    property alias documentListModel: documentListModel
    property alias openTypesettingButton: openTypesettingButton
    property alias editPageNumberButton: editPageNumberButton
    property alias tovalinde: tovalinde
    property alias listView: listView
    property alias contextMenu: contextMenu
    property alias sortCautionDialog: sortCautionDialog
    property bool visibleTovalinde: false
    // Off while the controls are being filled from the list.
    property bool enableItemUpdate: true
    // The folder of the contents added last, kept for the next start.
    property alias lastAddFolder: addSettings.lastAddFolder

    signal showMessage(string text)
    signal openImageMapWindow(string path, int index, string imageMapJSON, string contentsJSON)

    readonly property int contentType: documentListModel.currentSelectContentType
    readonly property bool prePaginated: maker.bookLayout === "prepaginated"
    // The entry the context menu was opened for.
    property int menuIndex: -1
    property string menuPath: ""
    property int menuContentType: 5

    ViewConst { id: viewConst }
    SystemTools { id: systemtools }
    Settings {
        id: addSettings
        property string lastAddFolder: ""
    }

    DocumentListModel {
        id: documentListModel
        onCurrentSelectIndexChanged: function(currentSelectIndex) {
            page.contentSetting(currentSelectIndex)
            if (currentSelectIndex >= 0)
                listView.positionViewAtIndex(currentSelectIndex, ListView.Contain)
        }
        onCountChanged: {
            if (count > 0 && currentSelectIndex < 0)
                select(0, DocumentListModel.NormalSelect)
        }
    }
    EpubMaker {
        id: maker
        model: documentListModel
    }

    function update(role, value) {
        if (enableItemUpdate)
            documentListModel.update(role, value)
    }

    function contentSetting(index) {
        enableItemUpdate = false
        if (index >= 0) {
            isCoverCheckBox.checked = documentListModel.item(index, DocumentListModel.IsCoverRole)
            headingLevelComboBox.currentIndex = documentListModel.item(index, DocumentListModel.HeadingLevelRole)
            headingTextField.text = documentListModel.item(index, DocumentListModel.HeadingTextRole)
            var handling = documentListModel.item(index, DocumentListModel.ImageHandlingRole)
            imageHandlingComboBox.currentIndex = handling
            imageHandlingPictureComboBox.currentIndex = handling
            tocLevelComboBox.currentIndex = documentListModel.item(index, DocumentListModel.TocLevelRole) - 1
            firstPageSpreadComboBox.currentIndex = documentListModel.item(index, DocumentListModel.FirstPagePositionRole)
            pageNumberTextField.text = documentListModel.item(index, DocumentListModel.PageNumberRole)
        } else {
            resetControls()
            firstPageSpreadComboBox.currentIndex = 0
        }
        enableItemUpdate = true
    }

    function resetControls() {
        isCoverCheckBox.checked = false
        headingLevelComboBox.currentIndex = 0
        headingTextField.text = ""
        imageHandlingComboBox.currentIndex = 0
        imageHandlingPictureComboBox.currentIndex = 0
        tocLevelComboBox.currentIndex = 0
        pageNumberTextField.text = ""
    }

    function clear() {
        documentListModel.clear()
        listView.currentIndex = -1
        enableItemUpdate = false
        resetControls()
        enableItemUpdate = true
        maker.settingFilePath = ""
    }

    // Looks at every entry's file again and returns whether one is missing.
    // A file that went or came back is no change to the book: the book keeps
    // its modified state.
    function checkMissingFiles() {
        var modified = maker.modified
        var missing = documentListModel.checkMissingFiles()
        if (maker.modified !== modified)
            maker.modified = modified
        return missing
    }

    function openAddDialog() {
        // A folder that went since is not offered.
        var last = systemtools.pathUrl2Local(lastAddFolder)
        addDialog.folder = systemtools.pathLocal2Url(last.length > 0 && systemtools.existFile(last)
                                                     ? last : systemtools.documentPath())
        addDialog.open()
    }

    function openMenu(row, item, x, y) {
        if (!documentListModel.multiSelecting)
            documentListModel.select(row, DocumentListModel.NormalSelect)
        menuIndex = row
        menuPath = documentListModel.item(row, DocumentListModel.FilePathRole)
        menuContentType = documentListModel.item(row, DocumentListModel.ContentTypeRole)
        var p = item.mapToItem(page, x, y)
        contextMenu.popup(page, p.x, p.y)
    }

    Platform.FileDialog {
        id: addDialog
        title: qsTr("Select contents")
        fileMode: Platform.FileDialog.OpenFiles
        nameFilters: [qsTr("Supported files (%1)").arg(systemtools.contentFilePatterns()), qsTr("All files (*)")]
        onAccepted: {
            // Where the files are, also when their path was typed in another folder.
            if (files.length > 0)
                page.lastAddFolder = systemtools.absoluteDir(systemtools.pathUrl2Local(files[0]))
            documentListModel.appendMultiple(files)
        }
    }

    SortCautionDialog {
        id: sortCautionDialog
        onSortAccepted: function(order) { documentListModel.sort(DocumentListModel.SortByPath, order) }
    }

    Menu {
        id: contextMenu
        objectName: "contentsContextMenu"
        // As wide as its longest entry, in any language and style.
        width: {
            var widest = 0
            for (var i = 0; i < count; i++) {
                var entry = itemAt(i)
                if (entry)
                    widest = Math.max(widest, entry.implicitWidth)
            }
            return Math.max(implicitWidth, widest + leftPadding + rightPadding)
        }
        readonly property bool fileEntry: !documentListModel.multiSelecting
                                          && [1, 2, 3, 6, 7].indexOf(page.menuContentType) >= 0
        MenuItem {
            objectName: "openFileMenuItem"
            text: qsTr("Open File")
            enabled: contextMenu.fileEntry
            onTriggered: {
                if (!Qt.openUrlExternally(systemtools.pathLocal2Url(page.menuPath)))
                    page.showMessage(qsTr("The file could not be opened."))
            }
        }
        MenuItem {
            objectName: "openFolderMenuItem"
            text: qsTr("Open Folder")
            enabled: contextMenu.fileEntry
            onTriggered: {
                if (!Qt.openUrlExternally(systemtools.pathLocal2Url(systemtools.absoluteDir(page.menuPath))))
                    page.showMessage(qsTr("The folder could not be opened."))
            }
        }
        MenuSeparator { }
        MenuItem {
            objectName: "removeMenuItem"
            text: qsTr("Remove")
            onTriggered: {
                if (documentListModel.multiSelecting)
                    documentListModel.remove()
                else
                    documentListModel.remove(page.menuIndex)
            }
        }
        MenuSeparator { }
        MenuItem {
            objectName: "sortMenuItem"
            text: qsTr("Sort")
            onTriggered: sortCautionDialog.open()
        }
        MenuItem {
            objectName: "checkMissingMenuItem"
            text: qsTr("Find Missing Files")
            onTriggered: page.checkMissingFiles()
        }
        MenuSeparator { }
        MenuItem {
            objectName: "editImageMapMenuItem"
            text: qsTr("Edit Image Map")
            enabled: !documentListModel.multiSelecting && page.contentType === 3
            onTriggered: page.openImageMapWindow(systemtools.pathLocal2Url(page.menuPath).toString(), page.menuIndex,
                                                 documentListModel.getImageMapByJSON(documentListModel.currentSelectIndex),
                                                 documentListModel.getFileListWithHeadingsSet())
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 5

        GroupBox {
            id: contentsGroup
            title: qsTr("Contents")
            Layout.fillWidth: true
            Layout.fillHeight: true

            Image {
                id: tovalinde
                objectName: "tovalindeSelecting"
                source: "images/tovalinde_selecting.png"
                width: 211
                height: 300
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                smooth: true
                mipmap: true
                visible: page.visibleTovalinde
            }

            ListView {
                id: listView
                objectName: "documentListView"
                anchors.fill: parent
                clip: true
                model: documentListModel
                currentIndex: -1
                highlightFollowsCurrentItem: false
                spacing: 0
                ScrollBar.vertical: ScrollBar { id: listBar; objectName: "documentListScrollBar" }
                // The rows end beside the bar, so that it covers none of their buttons.
                readonly property real rowWidth: width - (listBar.size < 1 ? listBar.width : 0)

                // Where a dragged row would land (−1 while no row is dragged).
                property int dropIndex: -1

                // Tab reaches the list while it has rows, on the page shown
                // (the frame that passes over the other pages' controls knows
                // no list); Tab then goes on to the current row's buttons,
                // which Space presses. The list that had the keys keeps them
                // once its last row is removed, until they go elsewhere (the
                // keys' holder cannot be taken off the Tab round).
                activeFocusOnTab: (documentListModel.count > 0 || activeFocus) && page.SwipeView.isCurrentItem
                // A row moved by its button pressed by keys: the keys go
                // with it (the rows stay, their entries change places).
                function buttonHasKeys(name) {
                    var item = Window.activeFocusItem
                    return item !== null && item.objectName === name && listView.activeFocus
                }
                function keysFollow(row, name) {
                    var shown = itemAtIndex(row)
                    if (shown)
                        shown[name].forceActiveFocus(Qt.TabFocusReason)
                }
                // The list itself takes the keys, not a row's button that had them last.
                function takeKeys() {
                    forceActiveFocus()
                    var inner = Window.activeFocusItem
                    if (inner && inner !== listView)
                        inner.focus = false
                }

                // The arrow keys, Home and End move the current row, Space
                // chooses it as a click does, and the menu key opens its menu
                // (the list's own current item is not used: the rows show the
                // selection).
                Keys.onPressed: function(event) {
                    var last = documentListModel.count - 1
                    var row = documentListModel.currentSelectIndex
                    var to
                    if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                        event.accepted = true
                        var shown = row >= 0 ? listView.itemAtIndex(row) : null
                        if (shown)
                            page.openMenu(row, shown, 200, shown.height / 2)
                        return
                    }
                    if (event.key === Qt.Key_Space && row >= 0)
                        to = row
                    else if (event.key === Qt.Key_Up)
                        to = Math.max(row - 1, 0)
                    else if (event.key === Qt.Key_Down)
                        to = Math.min(row + 1, last)
                    else if (event.key === Qt.Key_Home)
                        to = 0
                    else if (event.key === Qt.Key_End)
                        to = last
                    else
                        return
                    event.accepted = true
                    if (last >= 0)
                        documentListModel.select(to, DocumentListModel.NormalSelect)
                }

                delegate: DocumentListDelegate {
                    width: listView.rowWidth
                    multiSelecting: documentListModel.multiSelecting
                    current: index === documentListModel.currentSelectIndex
                    focusColor: page.palette.highlight
                    onRowClicked: function(row, modifiers) {
                        listView.takeKeys()
                        if (modifiers & Qt.ControlModifier)
                            documentListModel.select(row, DocumentListModel.SeparateSelect)
                        else if (modifiers & Qt.ShiftModifier)
                            documentListModel.select(row, DocumentListModel.RangeSelect)
                        else
                            documentListModel.select(row, DocumentListModel.NormalSelect)
                    }
                    onMenuRequested: function(item, row, x, y) { page.openMenu(row, item, x, y) }
                    onUpClicked: function(row) {
                        var keys = listView.buttonHasKeys("upButton")
                        documentListModel.select(row, DocumentListModel.NormalSelect)
                        documentListModel.move(row, row - 1)
                        if (keys)
                            listView.keysFollow(documentListModel.currentSelectIndex, "upButton")
                    }
                    onDownClicked: function(row) {
                        var keys = listView.buttonHasKeys("downButton")
                        documentListModel.select(row, DocumentListModel.NormalSelect)
                        documentListModel.move(row, row + 1)
                        if (keys)
                            listView.keysFollow(documentListModel.currentSelectIndex, "downButton")
                    }
                    onKeysBack: listView.takeKeys()
                    // The keys stay with the list when the row that had them
                    // goes, and with it this handler's names.
                    onRemoveClicked: function(row) {
                        var view = listView
                        var keys = view.activeFocus
                        documentListModel.remove(row)
                        if (keys)
                            view.takeKeys()
                    }
                    onDragMoved: function(row, y) { listView.dropIndex = listView.rowAt(y) }
                    onDragDropped: function(row, y) {
                        var to = listView.rowAt(y)
                        listView.dropIndex = -1
                        if (to < 0 || to === row)
                            return
                        // The list moves entries by swapping neighbours.
                        var step = to > row ? 1 : -1
                        for (var i = row; i !== to; i += step)
                            documentListModel.move(i, i + step)
                        documentListModel.select(to, DocumentListModel.NormalSelect)
                    }
                }

                // The row at a height of the content; above the first row the
                // first, below the last row the last.
                function rowAt(y) {
                    var row = listView.indexAt(0, y)
                    if (row < 0)
                        row = listView.indexAt(0, y + listView.spacing + 1)
                    if (row < 0)
                        row = y < 0 ? 0 : listView.count - 1
                    return row
                }

                Rectangle {
                    objectName: "dropIndicator"
                    visible: listView.dropIndex >= 0
                    width: listView.rowWidth
                    height: 3
                    color: viewConst.accentColor
                    y: listView.dropIndex >= 0 && listView.itemAtIndex(listView.dropIndex)
                       ? listView.itemAtIndex(listView.dropIndex).y - listView.contentY : 0
                }

                footer: Item {
                    width: listView.rowWidth
                    height: 56
                    Rectangle {
                        objectName: "addContentsFooter"
                        anchors.fill: parent
                        anchors.topMargin: 6
                        color: "transparent"
                        border.width: 1
                        border.color: viewConst.suppressColor
                        Label {
                            anchors.centerIn: parent
                            text: qsTr("Add contents: click here, or drop files here")
                            color: viewConst.suppressColor
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.openAddDialog()
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.maximumWidth: 224
            Layout.preferredWidth: 224
            Layout.fillHeight: true
            spacing: viewConst.spacing

            // The spec of the selected row takes the room the buttons below
            // leave, and scrolls when it needs more; the buttons keep their
            // places whatever it shows.
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                ScrollView {
                    id: specScroll
                    objectName: "contentSpecScroll"
                    anchors.fill: parent
                    contentWidth: availableWidth
                    clip: true
                    ScrollBar.vertical.policy: contentHeight > availableHeight ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

                    // Narrow frames: at the smallest window the settings of a PDF
                    // entry show whole above the buttons, in any style.
                    GroupBox {
                        title: qsTr("Content Settings")
                        padding: 6
                        topPadding: padding + implicitLabelHeight + spacing
                        bottomPadding: padding
                        width: specScroll.availableWidth
                               - (specScroll.ScrollBar.vertical.visible ? specScroll.ScrollBar.vertical.width : 0)
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 2

                            CheckBox {
                                id: isCoverCheckBox
                                objectName: "isCoverCheckBox"
                                text: qsTr("Cover")
                                visible: page.contentType === 3 || page.contentType === 6
                                enabled: !documentListModel.multiSelecting
                                onCheckedChanged: page.update(DocumentListModel.IsCoverRole, checked)
                            }
                            Label {
                                text: qsTr("Heading Level")
                                visible: headingLevelComboBox.visible
                            }
                            ComboBox {
                                id: headingLevelComboBox
                                objectName: "headingLevelComboBox"
                                Layout.fillWidth: true
                                visible: [1, 2, 3, 7].indexOf(page.contentType) >= 0
                                enabled: !isCoverCheckBox.checked
                                model: [qsTr("body"), qsTr("Level 1"), qsTr("Level 2"), qsTr("Level 3"),
                                    qsTr("Level 4"), qsTr("Level 5"), qsTr("Level 6")]
                                onCurrentIndexChanged: page.update(DocumentListModel.HeadingLevelRole, currentIndex)
                            }
                            Label {
                                text: qsTr("Heading Text")
                                visible: headingTextField.visible
                            }
                            TextField {
                                id: headingTextField
                                objectName: "headingTextField"
                                Layout.fillWidth: true
                                selectByMouse: true
                                visible: headingLevelComboBox.visible
                                enabled: !isCoverCheckBox.checked && headingLevelComboBox.currentIndex > 0
                                         && !documentListModel.multiSelecting
                                onTextChanged: page.update(DocumentListModel.HeadingTextRole, text)
                            }
                            Label {
                                text: qsTr("Image Handling")
                                visible: imageHandlingComboBox.visible || imageHandlingPictureComboBox.visible
                            }
                            ComboBox {
                                id: imageHandlingComboBox
                                objectName: "imageHandlingComboBox"
                                Layout.fillWidth: true
                                visible: page.contentType === 1 || page.contentType === 2
                                enabled: !isCoverCheckBox.checked
                                model: [qsTr("Embed"), qsTr("Fix"), qsTr("Scroll")]
                                onCurrentIndexChanged: page.update(DocumentListModel.ImageHandlingRole, currentIndex)
                            }
                            ComboBox {
                                id: imageHandlingPictureComboBox
                                objectName: "imageHandlingPictureComboBox"
                                Layout.fillWidth: true
                                visible: page.contentType === 3
                                enabled: !isCoverCheckBox.checked
                                model: [qsTr("Auto"), qsTr("Center"), qsTr("Scroll")]
                                onCurrentIndexChanged: {
                                    if (page.enableItemUpdate)
                                        imageHandlingComboBox.currentIndex = currentIndex
                                }
                            }
                            Label {
                                text: qsTr("Contents page depth")
                                visible: tocLevelComboBox.visible
                            }
                            ComboBox {
                                id: tocLevelComboBox
                                objectName: "tocLevelComboBox"
                                Layout.fillWidth: true
                                visible: page.contentType === 4 || page.contentType === 6
                                model: [qsTr("Up to level 1"), qsTr("Up to level 2"), qsTr("Up to level 3"),
                                    qsTr("Up to level 4"), qsTr("Up to level 5"), qsTr("Up to level 6")]
                                onCurrentIndexChanged: page.update(DocumentListModel.TocLevelRole, currentIndex + 1)
                            }
                            Label {
                                text: qsTr("First page spread")
                                visible: firstPageSpreadComboBox.visible
                            }
                            ComboBox {
                                id: firstPageSpreadComboBox
                                objectName: "firstPageSpreadComboBox"
                                Layout.fillWidth: true
                                visible: page.contentType === 6
                                model: [qsTr("Odd"), qsTr("Even")]
                                onCurrentIndexChanged: page.update(DocumentListModel.FirstPagePositionRole, currentIndex)
                            }
                            Label {
                                objectName: "pageNumberLabel"
                                text: qsTr("Page number")
                                visible: page.prePaginated && (page.contentType === 3 || page.contentType === 6)
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                visible: page.prePaginated && (page.contentType === 3 || page.contentType === 6)
                                TextField {
                                    id: pageNumberTextField
                                    objectName: "pageNumberTextField"
                                    Layout.fillWidth: true
                                    selectByMouse: true
                                    visible: page.prePaginated && page.contentType === 3
                                    onTextChanged: page.update(DocumentListModel.PageNumberRole, text)
                                }
                                Button {
                                    id: editPageNumberButton
                                    objectName: "editPageNumberButton"
                                    text: qsTr("Edit")
                                    visible: page.prePaginated && page.contentType === 6
                                }
                            }
                        }
                    }
                }
                // What lies below the fold is told, as in the other views that scroll.
                ScrollViewGuide {
                    anchors.fill: specScroll
                    flickable: specScroll.contentItem
                    scrollBar: specScroll.ScrollBar.vertical
                }
            }

            // The buttons' own margins, where the style gives them some, are
            // part of the frames' padding.
            GroupBox {
                title: qsTr("Edit")
                padding: 6
                topPadding: padding + implicitLabelHeight + spacing - insertTocButton.topInset
                bottomPadding: padding - insertBlankButton.bottomInset
                Layout.fillWidth: true
                ColumnLayout {
                    anchors.fill: parent
                    spacing: viewConst.spacing
                    WrapButton {
                        id: insertTocButton
                        objectName: "insertTocButton"
                        Layout.fillWidth: true
                        text: qsTr("Insert Contents Page")
                        enabled: !documentListModel.containTocPage
                        onClicked: documentListModel.insertToc(documentListModel.currentSelectIndex)
                    }
                    WrapButton {
                        id: insertBlankButton
                        objectName: "insertBlankButton"
                        Layout.fillWidth: true
                        text: qsTr("Insert Blank Page")
                        onClicked: documentListModel.insertBlank(documentListModel.currentSelectIndex)
                    }
                }
            }

            Frame {
                Layout.fillWidth: true
                padding: 6
                topPadding: padding - openTypesettingButton.topInset
                bottomPadding: padding - openTypesettingButton.bottomInset
                Button {
                    id: openTypesettingButton
                    objectName: "openTypesettingButton"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    text: qsTr("Spread preview")
                }
            }
        }
    }

    DropArea {
        id: dropArea
        objectName: "contentsDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: function(drop) {
            if (drop.hasUrls)
                documentListModel.appendMultiple(drop.urls)
        }
        Rectangle {
            objectName: "detectingOverlay"
            anchors.fill: parent
            anchors.margins: 5
            radius: 4
            color: "black"
            opacity: 0.5
            visible: dropArea.containsDrag
            Label {
                anchors.centerIn: parent
                text: qsTr("Drop to add")
                color: "white"
                font.pointSize: 16
            }
        }
    }
}
