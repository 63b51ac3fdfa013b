import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.settings 1.1
import Qt.labs.platform 1.1 as Platform
import jp.kuvan.plugin.systemtools 1.0

// Tool paths, control style and mascot switch, stored on OK.
ModalDialog {
    id: dialog
    title: qsTr("Settings")
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape
    standardButtons: Dialog.Ok | Dialog.Cancel

    readonly property string epubCheckPage: "https://github.com/w3c/epubcheck/releases"
    readonly property string kindleGenPage: "https://www.amazon.com/gp/feature.html?docId=1000765211"
    readonly property string sevenZipPage: "https://www.7-zip.org/download.html"

    // The stored values; the job's tool paths and the mascot follow them.
    property alias epubCheckerPath: settings.epubCheckerPath
    property alias kindleGenPath: settings.kindleGenPath
    property alias sevenZipPath: settings.sevenZipPath
    property alias style: settings.style
    property alias tovalinde: settings.tovalinde

    property alias epubCheckPathTextField: epubCheckPathTextField
    property alias kindleGenPathTextField: kindleGenPathTextField
    property alias sevenZipPathTextField: sevenZipPathTextField
    property alias styleComboBox: styleComboBox
    property alias tovalindeCheckBox: tovalindeCheckBox
    property alias gothicFontDialog: gothicFontDialog
    property alias bookDefaultsDialog: bookDefaultsDialog
    property alias toolDialog: toolDialog

    SystemTools { id: systemtools }

    Settings {
        id: settings
        objectName: "toolSettings"
        property string epubCheckerPath: ""
        property string kindleGenPath: ""
        property string sevenZipPath: ""
        property string style: "default"
        property bool tovalinde: false
    }

    // The style row stored with OK since the start (-1 before): the style of
    // the next start, while the window runs in the one it started in.
    property int chosenStyle: -1

    Component.onCompleted: {
        if (!systemtools.existFile(settings.sevenZipPath)) {
            var found = systemtools.search7ZipPath()
            if (found.length > 0)
                settings.sevenZipPath = found
        }
    }

    onVisibleChanged: {
        if (!visible)
            return
        epubCheckPathTextField.text = settings.epubCheckerPath
        kindleGenPathTextField.text = settings.kindleGenPath
        sevenZipPathTextField.text = settings.sevenZipPath
        // The style the window runs in, or another one chosen here since the
        // start, for the next start.
        var running = systemtools.applicationStyle === SystemTools.Material ? 1 : 0
        var chosen = chosenStyle >= 0 && chosenStyle !== running
        styleComboBox.currentIndex = chosen ? chosenStyle : running
        styleNote.visible = chosen
        tovalindeCheckBox.checked = settings.tovalinde
    }

    onAccepted: {
        settings.epubCheckerPath = epubCheckPathTextField.text
        settings.kindleGenPath = kindleGenPathTextField.text
        settings.sevenZipPath = sevenZipPathTextField.text
        settings.style = styleComboBox.currentIndex === 1 ? "material_light" : "default"
        chosenStyle = styleComboBox.currentIndex
        settings.tovalinde = tovalindeCheckBox.checked
    }

    function openToolDialog(field, title, filter) {
        var local = systemtools.pathUrl2Local(field.text)
        toolDialog.field = field
        toolDialog.title = title
        toolDialog.nameFilters = [filter]
        toolDialog.folder = local.length > 0 ? systemtools.pathLocal2Url(systemtools.absoluteDir(local))
                                             : systemtools.pathLocal2Url(systemtools.documentPath())
        toolDialog.open()
    }

    Platform.FileDialog {
        id: toolDialog
        property Item field: null
        fileMode: Platform.FileDialog.OpenFile
        onAccepted: {
            if (field !== null)
                field.text = systemtools.pathUrl2Local(file.toString())
        }
    }

    EditGothicFontListDialog { id: gothicFontDialog }
    EditDefaultBookConvertInfoDialog { id: bookDefaultsDialog }

    GridLayout {
        columns: 3
        columnSpacing: 6
        rowSpacing: 2

        Label { text: qsTr("EpubCheck path :") }
        TextField {
            id: epubCheckPathTextField
            objectName: "epubCheckPathTextField"
            Layout.preferredWidth: 360
            selectByMouse: true
            placeholderText: "epubcheck.jar"
        }
        Button {
            objectName: "epubCheckPathButton"
            text: "..."
            onClicked: dialog.openToolDialog(epubCheckPathTextField, qsTr("Select epubcheck.jar"),
                                             qsTr("Checker (epubcheck.jar)"))
        }
        Item { width: 1; height: 1 }
        Label {
            Layout.columnSpan: 2
            textFormat: Text.StyledText
            font.pointSize: 9
            text: qsTr("Download: <a href='%1'>%1</a>").arg(dialog.epubCheckPage)
            onLinkActivated: function(link) { Qt.openUrlExternally(link) }
        }

        Label { text: qsTr("KindleGen path :") }
        TextField {
            id: kindleGenPathTextField
            objectName: "kindleGenPathTextField"
            Layout.preferredWidth: 360
            selectByMouse: true
            placeholderText: "kindlegen.exe"
        }
        Button {
            objectName: "kindleGenPathButton"
            text: "..."
            onClicked: dialog.openToolDialog(kindleGenPathTextField, qsTr("Select kindlegen.exe"),
                                             qsTr("Tool (kindlegen.exe)"))
        }
        Item { width: 1; height: 1 }
        Label {
            Layout.columnSpan: 2
            textFormat: Text.StyledText
            font.pointSize: 9
            text: qsTr("Download: <a href='%1'>%1</a>").arg(dialog.kindleGenPage)
            onLinkActivated: function(link) { Qt.openUrlExternally(link) }
        }

        Label { text: qsTr("7-Zip path :") }
        TextField {
            id: sevenZipPathTextField
            objectName: "sevenZipPathTextField"
            Layout.preferredWidth: 360
            selectByMouse: true
            placeholderText: systemtools.platformName === SystemTools.Windows ? "7z.exe" : "7z"
        }
        Button {
            objectName: "sevenZipPathButton"
            text: "..."
            onClicked: dialog.openToolDialog(sevenZipPathTextField, qsTr("Select 7z"),
                                             systemtools.platformName === SystemTools.Windows
                                             ? qsTr("Tool (7z.exe)") : qsTr("Tool (7z)"))
        }
        Item { width: 1; height: 1 }
        Column {
            Layout.columnSpan: 2
            Label {
                textFormat: Text.StyledText
                font.pointSize: 9
                text: qsTr("Download: <a href='%1'>%1</a>").arg(dialog.sevenZipPage)
                onLinkActivated: function(link) { Qt.openUrlExternally(link) }
            }
            Label {
                font.pointSize: 9
                text: qsTr("(Needed for Word documents that hold sound or video.)")
            }
        }

        Label { text: qsTr("Sans-serif fonts:") }
        Button {
            objectName: "gothicFontEditButton"
            Layout.columnSpan: 2
            text: qsTr("Edit")
            onClicked: gothicFontDialog.open()
        }

        Label { text: qsTr("Book defaults:") }
        Button {
            objectName: "bookDefaultsEditButton"
            Layout.columnSpan: 2
            text: qsTr("Edit")
            onClicked: bookDefaultsDialog.open()
        }

        Label { text: qsTr("Style :") }
        RowLayout {
            Layout.columnSpan: 2
            ComboBox {
                id: styleComboBox
                objectName: "styleComboBox"
                model: [qsTr("Default"), qsTr("Material")]
                onActivated: styleNote.visible = true
            }
            Label {
                id: styleNote
                objectName: "styleNote"
                text: qsTr("Takes effect when Tavu starts again.")
                visible: false
            }
            CheckBox {
                id: tovalindeCheckBox
                objectName: "tovalindeCheckBox"
                text: qsTr("Tovalinde")
            }
        }
    }
}
