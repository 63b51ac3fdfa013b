import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.platform 1.1 as Platform
import jp.kuvan.plugin.reportmessagemodel 1.0
import "../view"

// Shows a conversion run: its progress, status line and report.
Popup {
    id: dialog
    // Bound to the job: its progress and whether the run is over.
    property int progress: 0
    property bool finished: true
    // Set when the run ended without making the book: said in place of the
    // percentage, with the reason on the status line below it.
    property string failure: ""
    readonly property bool failed: finished && failure.length > 0
    property bool detailOpened: false
    property alias reportModel: reportModel
    property alias statusText: statusLabel.text
    // What became of the last "Copy" or "Save", said in the dialog itself: a
    // message box over it would take the next click, meant for "OK".
    property alias reportActionText: reportActionLabel.text
    property bool reportActionFailed: false

    parent: Overlay.overlay
    x: 40
    width: parent ? parent.width - 80 : 400
    // At least as high as its content, which a larger font makes higher.
    // Taken from the controls themselves: the column's own height would
    // follow the dialog's.
    height: detailOpened && parent ? parent.height - 60
                                   : Math.max(150, topPadding + bottomPadding + 4 * content.spacing
                                                   + progressText.implicitHeight + progressBar.implicitHeight
                                                   + Math.max(statusLabel.implicitHeight, showDetailButton.implicitHeight)
                                                   + okButton.implicitHeight)
    y: parent ? (parent.height - height) / 2 : 0
    modal: true
    // Only its own buttons close it, and Escape once the run is over.
    closePolicy: finished ? Popup.CloseOnEscape : Popup.NoAutoClose

    // Enter presses the focused button, or else OK once the run is over.
    DialogKeys {
        dialog: dialog
        onEnterPressed: {
            if (dialog.finished)
                dialog.close()
        }
    }

    ViewConst { id: viewConst }
    ReportMessageModel { id: reportModel }
    // The style's own colour of a text, for the texts that are not marked.
    Label { id: plainText; visible: false }

    function apendLog(message) {
        statusLabel.text = message
    }
    function appendReportMessage(level, message) {
        reportModel.append(level, message)
        if (detailOpened)
            reportList.positionViewAtEnd()
    }
    function tellReportAction(text, failed) {
        reportActionFailed = failed
        reportActionLabel.text = text
    }
    function openDetail() {
        detailOpened = true
        reportList.followEnd = true
        reportList.keepEnd()
    }

    onVisibleChanged: {
        statusLabel.text = ""
        tellReportAction("", false)
        if (visible) {
            reportModel.clear()
            detailOpened = false
        }
    }

    Platform.FileDialog {
        id: saveDialog
        title: qsTr("Save report file")
        fileMode: Platform.FileDialog.SaveFile
        defaultSuffix: "txt"
        nameFilters: [qsTr("Text file (*.txt)"), qsTr("All files (*)")]
        onAccepted: {
            if (reportModel.save(file.toString()))
                dialog.tellReportAction(qsTr("The details were saved."), false)
            else
                dialog.tellReportAction(qsTr("The details could not be saved."), true)
        }
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 4

        Label {
            id: progressText
            objectName: "progressText"
            Layout.fillWidth: true
            text: dialog.failed ? dialog.failure : progressBar.value + "%"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: dialog.failed ? viewConst.errorTextColor : plainText.color
            font.pointSize: 18
        }
        ProgressBar {
            id: progressBar
            objectName: "progressBar"
            Layout.fillWidth: true
            from: 0
            to: 100
            // A failed run stays where it stopped: a full bar is a book made.
            value: dialog.progress
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                id: statusLabel
                objectName: "statusLabel"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                // The reason a run failed is read whole, marked as its
                // headline is; a step of a run is one line.
                wrapMode: dialog.failed ? Text.Wrap : Text.NoWrap
                maximumLineCount: dialog.failed ? 8 : 1
                elide: Text.ElideRight
                color: dialog.failed ? viewConst.errorTextColor : plainText.color
                font.pointSize: 12
            }
            Button {
                id: showDetailButton
                objectName: "showDetailButton"
                text: qsTr("Show details")
                font.pointSize: 9
                visible: !dialog.detailOpened
                onClicked: dialog.openDetail()
            }
        }
        GroupBox {
            objectName: "detailGroup"
            title: qsTr("Details")
            visible: dialog.detailOpened
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                anchors.fill: parent
                ListView {
                    id: reportList
                    objectName: "reportList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: reportModel
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                    // The list gets its height (and its rows theirs) after the
                    // details open: it keeps to the last line until then, and
                    // until the person scrolls.
                    property bool followEnd: false
                    function keepEnd() {
                        if (followEnd && height > 0)
                            positionViewAtEnd()
                    }
                    onHeightChanged: keepEnd()
                    onContentHeightChanged: keepEnd()
                    onMovementStarted: followEnd = false
                    delegate: Rectangle {
                        width: reportList.width - 12
                        height: messageText.contentHeight * 1.4
                        color: model.level === 1 ? viewConst.warnColor
                                                 : model.level >= 2 ? viewConst.errorColor : "transparent"
                        Text {
                            id: messageText
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: model.message
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        id: reportActionLabel
                        objectName: "reportActionText"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: dialog.reportActionFailed ? viewConst.errorTextColor : plainText.color
                    }
                    Button {
                        objectName: "copyButton"
                        text: qsTr("Copy")
                        enabled: dialog.finished
                        onClicked: {
                            reportModel.copyToClipboard()
                            dialog.tellReportAction(qsTr("Copied to clipboard"), false)
                        }
                    }
                    Button {
                        objectName: "saveButton"
                        text: qsTr("Save")
                        enabled: dialog.finished
                        onClicked: saveDialog.open()
                    }
                    Button {
                        objectName: "hideButton"
                        text: qsTr("Hide")
                        onClicked: {
                            reportList.followEnd = false
                            dialog.detailOpened = false
                        }
                    }
                }
            }
        }
        Item {
            Layout.fillHeight: !dialog.detailOpened
        }
        Button {
            id: okButton
            objectName: "okButton"
            Layout.alignment: Qt.AlignRight
            text: qsTr("OK")
            enabled: dialog.finished
            onClicked: dialog.close()
        }
    }
}
