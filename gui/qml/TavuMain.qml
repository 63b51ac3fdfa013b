import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Qt.labs.settings 1.1
import Qt.labs.platform 1.1 as Platform
import jp.kuvan.plugin.epubmaker 1.0
import jp.kuvan.plugin.systemtools 1.0
import jp.kuvan.plugin.maintenancetool 1.0
import "view"
import "parts"
import "dialogs"
import "typesetting"
import "imagemap"
import "pagenumber"

// The main window: one book at a time, its pages, menu, dialogs and windows.
ApplicationWindow {
    id: root
    objectName: "mainWindow"
    visible: true
    width: 800
    height: 600
    minimumWidth: 800
    minimumHeight: 600
    title: "Tavu"

    readonly property QtObject maker: page1.maker
    readonly property QtObject documentListModel: page1.documentListModel
    readonly property bool visibleTovalinde: settingDialog.tovalinde
    // A run, or its report still on screen: no key and no menu entry acts
    // behind it, and the book cannot be replaced under it.
    readonly property bool busy: maker.running || busyDialog.visible
    // A dialog open over the window holds the keys: the menu's keys and the
    // tab keys wait until it is closed.
    readonly property bool dialogHoldsKeys: {
        for (var item = activeFocusItem; item; item = item.parent) {
            if (item === overlay)
                return true
        }
        return false
    }
    // The folder last chosen in the project dialog, for this run.
    property url lastProjectFolder: ""
    property bool started: false
    property bool recentReady: false
    property bool presetChecked: false
    // The secondary windows, made on first use.
    property var typesettingWindow: null
    property var imageMapWindow: null
    property var pageNumberWindow: null

    property alias menuDrawer: menuDrawer
    property alias tabBar: tabBar
    property alias page0: page0
    property alias page1: page1
    property alias page2: page2
    property alias page3: page3
    property alias busyDialog: busyDialog
    property alias settingDialog: settingDialog
    property alias selectBookType: selectBookType
    property alias updateDetailsDialog: updateDetailsDialog
    property alias aboutDialog: aboutDialog
    property alias messageView: messageView
    property alias confirmView: confirmView
    property alias projectDialog: projectDialog

    ViewConst { id: viewConst }
    SystemTools { id: systemtools }

    MaintenanceTool {
        id: maintenancetool
        onStateChanged: function(state) {
            if (state === MaintenanceTool.Running)
                return
            if (maintenancetool.hasUpdate)
                updateDetailsDialog.open()
            else if (maintenancetool.unavailableMessage.length > 0)
                root.showMessage(maintenancetool.unavailableMessage)
            else
                root.showMessage(qsTr("No update was found."))
        }
    }

    Settings {
        id: windowSettings
        property int x: -100000
        property int y: -100000
        property int width: 800
        property int height: 600
        property int visibility: Window.Windowed
    }

    // ---- project flows ----

    function showMessage(text) {
        messageView.text = text
        messageView.open()
    }

    function confirm(text, mode, path) {
        ask(text, mode, path, false)
    }
    // A question whose Yes throws the book's unsaved edits away: No is the
    // answer Enter gives.
    function confirmDiscard(text, mode, path) {
        ask(text, mode, path, true)
    }
    function ask(text, mode, path, noIsDefault) {
        confirmView.text = text
        confirmView.mode = mode
        confirmView.path = path === undefined ? "" : path
        confirmView.noIsDefault = noIsDefault
        confirmView.open()
    }

    // What each confirmation mode does once the user said yes (or needs no asking).
    function proceed(mode, path) {
        switch (mode) {
        case 1:
            applicationClose()
            break
        case 2:
            openDialog(false)
            break
        case 3:
            loadEbook(path)
            break
        case 4:
            selectBookType.open()
            break
        case 5:
            startUpdater()
            break
        case 6:
            page0.recentList.remove(path)
            break
        case 7:
            openDialog(true)
            break
        case 8:
            discardEditors()
            // Once this question has gone: the next may be asked in the same dialog.
            Qt.callLater(requestClose)
            break
        case 100:
            if (!maker.makeUserCssFile())
                showMessage(qsTr("The book's style sheet cannot be made:\n%1").arg(maker.getUserCssFilePath()))
            break
        }
    }

    function openEbook(mode, path) {
        if (busy)
            return
        // A recent project that is gone or cannot be loaded: its entry may
        // go, and nothing is asked about the open book, which stays.
        if (mode === 3) {
            var local = systemtools.pathUrl2Local(path)
            if (!systemtools.existFile(local)) {
                confirm(qsTr("The project file is not found:\n%1\n\nRemove it from the recent list?").arg(local), 6, local)
                return
            }
            var failure = loadFailure(path)
            if (failure.length > 0) {
                confirm(qsTr("The project file could not be loaded:\n%1\n\n%2\n\nRemove it from the recent list?")
                        .arg(local).arg(failure), 6, local)
                return
            }
        }
        if (maker.modified) {
            confirmDiscard(mode === 4 ? qsTr("The book has changes that are not saved.\nStart a new book without saving them?")
                                      : qsTr("The book has changes that are not saved.\nOpen another book without saving them?"), mode, path)
            return
        }
        proceed(mode, path)
    }

    function newEbook(type) {
        if (busy)
            return
        clear()
        maker.clear(type)
        feedbackEbook()
        tabBar.currentIndex = 1
    }

    // A project file is read once into a scratch job first: a file that is
    // no project leaves the open book as it was. Why it is refused, or
    // nothing when it loads.
    function loadFailure(path) {
        var probe = probeComponent.createObject(root)
        var failure = probe.load(path) ? "" : probe.loadFailure()
        probe.destroy()
        return failure
    }

    function cannotLoad(local, failure) {
        showMessage(qsTr("The project file could not be loaded:\n%1\n\n%2").arg(local).arg(failure))
    }

    function loadEbook(path) {
        if (busy)
            return false
        var local = systemtools.pathUrl2Local(path)
        if (!systemtools.existFile(local)) {
            showMessage(qsTr("The project file is not found:\n%1").arg(local))
            return false
        }
        var failure = loadFailure(path)
        if (failure.length > 0) {
            cannotLoad(local, failure)
            return false
        }
        clear()
        if (!maker.load(path)) {
            feedbackEbook()
            cannotLoad(local, maker.loadFailure())
            return false
        }
        feedbackEbook()
        tabBar.currentIndex = 1
        page0.recentList.append(maker.title, local)
        return true
    }

    function saveEbook(path) {
        if (!maker.save(path)) {
            // Why, and the way on: another place.
            var local = systemtools.pathUrl2Local(path)
            confirm((systemtools.existFolder(local)
                     ? qsTr("The project file could not be saved: the file cannot be written.\n%1\n\nSave it in another place with Save as?")
                     : qsTr("The project file could not be saved: its folder is not found.\n%1\n\nSave it in another place with Save as?")).arg(local), 7)
            return false
        }
        page0.recentList.append(maker.title, systemtools.pathUrl2Local(path))
        return true
    }

    function feedbackEbook() {
        page2.bookSpec.feedback(maker)
        page2.bookInfo.feedback(maker)
        page3.feedback(maker)
    }

    function clear() {
        page1.clear()
        page2.clear()
        page3.clear()
    }

    function applicationClose() {
        if (typesettingWindow !== null)
            typesettingWindow.close()
        windowSettings.x = root.x
        windowSettings.y = root.y
        windowSettings.width = root.width
        windowSettings.height = root.height
        windowSettings.visibility = root.visibility
        Qt.exit(0)
    }

    function openDialog(isSave) {
        projectDialog.fileMode = isSave ? Platform.FileDialog.SaveFile : Platform.FileDialog.OpenFile
        // A folder that went since (a book's folder deleted) is not offered.
        var last = lastProjectFolder.toString()
        var folder = last.length > 0 && systemtools.existFile(systemtools.pathUrl2Local(last))
                ? systemtools.pathUrl2Local(last) : systemtools.documentPath()
        projectDialog.folder = systemtools.pathLocal2Url(folder)
        if (!isSave) {
            projectDialog.open()
            return
        }
        // Offered under its own name (a new book under the header's), never
        // the file chosen last time, whose folder may be gone; beside itself
        // while its folder is there.
        var project = maker.settingFilePath
        var name = qsTr("untitled.tavu")
        if (project.length > 0) {
            name = systemtools.fileName(project)
            folder = systemtools.existFile(systemtools.absoluteDir(project)) ? systemtools.absoluteDir(project)
                                                                             : systemtools.documentPath()
        }
        var offered = systemtools.pathLocal2Url(folder + "/" + name)
        // Given before it opens, which a dialog opened before shows, and
        // again once it stands open, as the first opening shows only that.
        projectDialog.currentFile = offered
        projectDialog.open()
        projectDialog.currentFile = offered
    }

    function menuAction(index) {
        if (busy)
            return
        switch (index) {
        case 0:
            openEbook(4)
            break
        case 1:
            openEbook(2)
            break
        case 2:
            if (maker.settingFilePath.length > 0)
                saveEbook(maker.settingFilePath)
            else
                openDialog(true)
            break
        case 3:
            openDialog(true)
            break
        case 4:
            settingDialog.open()
            break
        case 5:
            maintenancetool.checkUpdate()
            break
        case 6:
            aboutDialog.open()
            break
        }
    }

    function make() {
        page3.takeTypedPath()
        // The folder may have gone since the last check.
        maker.checkBookInfo()
        if (!maker.canMaking)
            return
        // The job's text names what is missing; the list marks the rows.
        if (page1.checkMissingFiles()) {
            showMessage(maker.errorMessage.trim())
            return
        }
        maker.make()
    }

    // The updater replaces the program: a modified book is asked about first.
    function requestUpdate() {
        if (maker.modified)
            confirmDiscard(qsTr("The book has changes that are not saved.\nClose without saving them?"), 5)
        else
            startUpdater()
    }
    function startUpdater() {
        maintenancetool.startMaintenanceTool()
        Qt.quit()
    }

    function userCssTicked() {
        var state = maker.checkUserCssFile()
        // The style sheet is named after the project file and lies beside it.
        if (state === -1)
            showMessage(qsTr("The book's style sheet lies beside its project file and is named after it: save the project file first."))
        else if (state === 0)
            confirm(qsTr("The book's style sheet is not found:\n%1\n\nMake it from a template?").arg(maker.getUserCssFilePath()), 100)
    }

    function openTypesetting() {
        if (!page2.bookSpec.blPrePaginatedRadioButton.checked) {
            typesettingQuestion.open()
            return
        }
        if (typesettingWindow === null)
            typesettingWindow = typesettingComponent.createObject(root)
        typesettingWindow.show()
        typesettingWindow.raise()
    }

    function openImageMap(path, index, imageMapJSON, contentsJSON) {
        if (imageMapWindow === null)
            imageMapWindow = imageMapComponent.createObject(root)
        imageMapWindow.source = path
        imageMapWindow.docIndex = index
        imageMapWindow.setContents(contentsJSON)
        imageMapWindow.setImageMap(imageMapJSON)
        imageMapWindow.show()
        imageMapWindow.raise()
    }

    function openPageNumber() {
        if (pageNumberWindow === null)
            pageNumberWindow = pageNumberComponent.createObject(root)
        var row = documentListModel.currentSelectIndex
        pageNumberWindow.docIndex = row
        pageNumberWindow.setContent(documentListModel.getPageNumberByJSON(row))
        pageNumberWindow.show()
        pageNumberWindow.raise()
    }

    function openPresetBook() {
        if (!started || !recentReady || presetChecked)
            return
        presetChecked = true
        var preset = systemtools.presetBookFile()
        if (preset.length > 0)
            loadEbook(preset)
    }

    Component.onCompleted: {
        clear()
        maker.clear()
        feedbackEbook()

        var visibility = windowSettings.visibility
        if (visibility === Window.Minimized || visibility === Window.Hidden)
            visibility = Window.Windowed
        root.visibility = visibility
        if (visibility === Window.Windowed) {
            var availableWidth = Screen.desktopAvailableWidth
            var availableHeight = Screen.desktopAvailableHeight
            if (windowSettings.width < availableWidth && windowSettings.height < availableHeight) {
                root.width = windowSettings.width
                root.height = windowSettings.height
            }
            // Only a place where the window's centre is on the screen; the
            // first start leaves the placement to the system.
            var x = windowSettings.x
            var y = windowSettings.y
            var w = root.width
            var h = root.height
            if (x + w / 2 > 0 && x < availableWidth - w / 2 && y + h / 2 > 0 && y < availableHeight - h / 2) {
                root.x = x
                root.y = y
            }
        }
        started = true
        openPresetBook()
    }

    // A folder made or removed in another program is seen on coming back.
    onActiveChanged: {
        if (active)
            maker.checkBookInfo()
    }

    // The window's close, and the system's quit through it: whatever closing
    // would throw away is asked about first, one question at a time, No the
    // default; the program ends once nothing is left to ask.
    onClosing: function(close) {
        close.accepted = false
        requestClose()
    }
    function requestClose() {
        // The run reads the book until it ends.
        if (maker.running) {
            showMessage(qsTr("The book is still being made.\nClose Tavu once the run has ended."))
            return
        }
        var editor = unsavedEditorQuestion()
        if (editor.length > 0) {
            confirmDiscard(editor, 8)
            return
        }
        if (maker.modified) {
            confirmDiscard(qsTr("The book has changes that are not saved.\nClose without saving them?"), 1)
            return
        }
        applicationClose()
    }
    // What to ask about an editor open over the window whose changes
    // closing would throw away; nothing when none holds any.
    function unsavedEditorQuestion() {
        var fonts = settingDialog.gothicFontDialog
        if (fonts.opened && fonts.unsaved())
            return qsTr("The font list has changes that are not saved.\nClose without saving them?")
        var defaults = settingDialog.bookDefaultsDialog
        if (defaults.opened && defaults.unsaved())
            return qsTr("The defaults of this book type have changes that are not saved.\nClose without saving them?")
        return ""
    }
    // The editors' changes go, as the person agreed; the book's are asked about next.
    function discardEditors() {
        settingDialog.gothicFontDialog.reject()
        settingDialog.bookDefaultsDialog.close()
    }

    // ---- window content ----

    header: ToolBar {
        height: 32
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 4
            ToolButton {
                objectName: "drawerButton"
                Layout.preferredWidth: 32
                Layout.fillHeight: true
                enabled: menuDrawer.enabled
                contentItem: Image {
                    source: "images/icon_drawer.png"
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 48
                    sourceSize.height: 48
                    smooth: true
                    mipmap: true
                }
                onClicked: menuDrawer.open()
            }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "headerTitle"
                Layout.maximumWidth: root.width * 0.35
                text: maker.title
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
            }
            Label {
                objectName: "headerFile"
                Layout.maximumWidth: root.width * 0.3
                text: "(%1)".arg(maker.editingFile.length > 0 ? maker.editingFile : qsTr("untitled.tavu"))
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
            }
            Label {
                objectName: "headerModified"
                text: "*"
                visible: maker.modified
            }
        }
    }

    TabFocus {
        target: root.activeFocusItem
        pageItems: [page0, page1, page2, page3]
        shownPage: pages.currentItem
    }

    SwipeView {
        id: pages
        objectName: "pageView"
        // The pages' controls take the keys, not the view around them.
        focusPolicy: Qt.NoFocus
        activeFocusOnTab: false
        anchors.fill: parent
        interactive: false
        clip: true
        currentIndex: tabBar.currentIndex

        Page0 {
            id: page0
            objectName: "page0"
            visibleTovalinde: root.visibleTovalinde
            onNewClicked: root.openEbook(4)
            onLoadClicked: root.openEbook(2)
            onRecentClicked: function(path) { root.openEbook(3, path) }
            onRecentLoaded: {
                root.recentReady = true
                root.openPresetBook()
            }
        }
        Page1 {
            id: page1
            objectName: "page1"
            visibleTovalinde: root.visibleTovalinde
            onShowMessage: function(text) { root.showMessage(text) }
            onOpenImageMapWindow: function(path, index, imageMapJSON, contentsJSON) {
                root.openImageMap(path, index, imageMapJSON, contentsJSON)
            }
        }
        Page2 {
            id: page2
            objectName: "page2"
            maker: page1.maker
            visibleTovalinde: root.visibleTovalinde
        }
        Page3 {
            id: page3
            objectName: "page3"
            maker: page1.maker
            kindleGenPath: settingDialog.kindleGenPath
            visibleTovalinde: root.visibleTovalinde
            activeView: tabBar.currentIndex === 3
            onMakeClicked: root.make()
        }
    }

    footer: TabBar {
        id: tabBar
        objectName: "tabBar"
        TabButton { objectName: "startTab"; text: qsTr("Start") }
        TabButton { objectName: "contentTab"; text: qsTr("Step1:Content") }
        TabButton { objectName: "bookTab"; text: qsTr("Step2:Book") }
        TabButton { objectName: "makeTab"; text: qsTr("Step3:Make") }
    }

    Shortcut { sequence: "Ctrl+1"; enabled: !root.busy && !root.dialogHoldsKeys; onActivated: tabBar.currentIndex = 0 }
    Shortcut { sequence: "Ctrl+2"; enabled: !root.busy && !root.dialogHoldsKeys; onActivated: tabBar.currentIndex = 1 }
    Shortcut { sequence: "Ctrl+3"; enabled: !root.busy && !root.dialogHoldsKeys; onActivated: tabBar.currentIndex = 2 }
    Shortcut { sequence: "Ctrl+4"; enabled: !root.busy && !root.dialogHoldsKeys; onActivated: tabBar.currentIndex = 3 }
    Shortcut {
        sequence: StandardKey.New
        context: Qt.ApplicationShortcut
        enabled: menuDrawer.enabled && !root.dialogHoldsKeys
        onActivated: root.menuAction(0)
    }
    Shortcut {
        sequence: StandardKey.Open
        context: Qt.ApplicationShortcut
        enabled: menuDrawer.enabled && !root.dialogHoldsKeys
        onActivated: root.menuAction(1)
    }
    Shortcut {
        sequence: StandardKey.Save
        context: Qt.ApplicationShortcut
        enabled: menuDrawer.enabled && !root.dialogHoldsKeys
        onActivated: root.menuAction(2)
    }
    Shortcut {
        sequence: "Ctrl+Shift+S"
        context: Qt.ApplicationShortcut
        enabled: menuDrawer.enabled && !root.dialogHoldsKeys
        onActivated: root.menuAction(3)
    }

    MenuDrawer {
        id: menuDrawer
        objectName: "menuDrawer"
        enabled: !root.busy
        interactive: !root.busy
        onClicked: function(index) { root.menuAction(index) }
    }

    // ---- job ----

    Connections {
        target: page1.maker
        function onLogMessageChanged(message) { busyDialog.apendLog(message) }
        function onReportMessageAppended(level, message) { busyDialog.appendReportMessage(level, message) }
        function onRunningChanged() { busyDialog.open() }
    }
    Binding { target: page1.maker; property: "epubCheckerPath"; value: settingDialog.epubCheckerPath }
    Binding { target: page1.maker; property: "kindleGenPath"; value: settingDialog.kindleGenPath }
    Binding { target: page1.maker; property: "sevenZipPath"; value: settingDialog.sevenZipPath }
    Binding {
        target: page1.documentListModel
        property: "pageProgressionDirection"
        value: page2.bookSpec.pageProgressionDirection
    }
    Binding {
        target: page1.documentListModel
        property: "allowSpread"
        value: page2.bookSpec.allowSpreadCheckBox.checked
    }
    Connections {
        target: page3.detailView.enableUserCssCheckBox
        function onCheckedChanged() {
            if (page3.detailView.enableUserCssCheckBox.checked)
                root.userCssTicked()
        }
    }
    Connections {
        target: page1.openTypesettingButton
        function onClicked() { root.openTypesetting() }
    }
    Connections {
        target: page1.editPageNumberButton
        function onClicked() { root.openPageNumber() }
    }
    Connections {
        target: page2.bookSpec.blPrePaginatedRadioButton
        function onCheckedChanged() {
            if (!page2.bookSpec.blPrePaginatedRadioButton.checked && root.typesettingWindow !== null)
                root.typesettingWindow.close()
        }
    }

    // ---- dialogs and windows ----

    Component {
        id: probeComponent
        EpubMaker { }
    }

    Platform.FileDialog {
        id: projectDialog
        title: qsTr("Select project file")
        defaultSuffix: "tavu"
        nameFilters: [qsTr("Project file (*.tavu)"), qsTr("All files (*)")]
        onAccepted: {
            root.lastProjectFolder = folder
            if (fileMode === Platform.FileDialog.SaveFile)
                root.saveEbook(file.toString())
            else
                root.loadEbook(file.toString())
        }
    }

    BusyDialog {
        id: busyDialog
        objectName: "busyDialog"
        progress: page1.maker.progress
        finished: !page1.maker.running
        failure: page1.maker.failureHeadline
    }
    SettingDialog {
        id: settingDialog
        objectName: "settingDialog"
    }
    SelectBookType {
        id: selectBookType
        objectName: "selectBookType"
        visibleTovalinde: root.visibleTovalinde
        onSelected: function(type) { root.newEbook(type) }
    }
    UpdateDetailsDialog {
        id: updateDetailsDialog
        objectName: "updateDetailsDialog"
        updateModel: maintenancetool.updateModel
        onAccepted: root.requestUpdate()
    }
    AboutDialog {
        id: aboutDialog
        objectName: "aboutDialog"
    }
    MessageDialog {
        id: messageView
        objectName: "messageView"
    }
    MessageDialog {
        id: confirmView
        objectName: "confirmView"
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root.proceed(mode, path)
        onRejected: {
            if (mode === 100)
                page3.detailView.enableUserCssCheckBox.checked = false
        }
    }
    MessageDialog {
        id: typesettingQuestion
        objectName: "typesettingQuestion"
        standardButtons: Dialog.Yes | Dialog.No
        text: qsTr("The spread preview is only for pre-paginated books.\nChange the book layout to Pre-paginated?")
        onAccepted: {
            page2.bookSpec.blPrePaginatedRadioButton.checked = true
            tabBar.currentIndex = 2
        }
    }

    Component {
        id: typesettingComponent
        TypesettingWindow {
            documentListModel: page1.documentListModel
        }
    }
    Component {
        id: imageMapComponent
        ImageMapEditorWindow {
            prePaginated: page1.prePaginated
            onImageMapJSONChanged: function(json) {
                page1.documentListModel.setImageMapFromJSON(docIndex, json)
            }
        }
    }
    Component {
        id: pageNumberComponent
        PageNumberEditorWindow {
            onAccepted: function(json_text) {
                page1.documentListModel.setPageNumberFromJSON(docIndex, json_text)
            }
        }
    }
}
