import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import jp.kuvan.plugin.pdfpagelistmodel 1.0
import "../dialogs"

// The page-number editor: page labels of a PDF entry. Labels given here are
// not thrown away without asking: Escape, Cancel and the window's close
// button ask first while the labels differ from those the pages came with.
ApplicationWindow {
    id: window
    title: "Tavu : " + qsTr("Page number editor")
    width: 800
    height: 600
    minimumWidth: 800
    minimumHeight: 600
    modality: Qt.ApplicationModal

    property int docIndex: -1
    property alias pageModel: pageModel
    property alias pagesView: pagesView
    property alias labelDialog: labelDialog
    property alias question: question
    // The labels as the pages came with them: what closing leaves as it was.
    property string shownLabels: ""
    signal accepted(string json_text)

    PdfPageListModel {
        id: pageModel
        onRunningChanged: function(processing) {
            if (!processing)
                window.shownLabels = pageModel.getPageNumberByJSON()
        }
    }

    function setContent(json_text) {
        var rendering = pageModel.setContent(json_text)
        shownLabels = pageModel.getPageNumberByJSON()
        return rendering
    }

    function unsaved() {
        return !pageModel.running && pageModel.getPageNumberByJSON() !== shownLabels
    }
    // Closes the window; the labels given are thrown away.
    function leave() {
        shownLabels = pageModel.getPageNumberByJSON()
        close()
    }

    onClosing: function(close) {
        if (!unsaved())
            return
        close.accepted = false
        question.open()
    }

    onVisibleChanged: {
        if (!visible) {
            labelDialog.close()
            question.close()
            pageModel.clear()
        }
    }

    MessageDialog {
        id: question
        objectName: "pageLabelsQuestion"
        standardButtons: Dialog.Yes | Dialog.No
        noIsDefault: true
        text: qsTr("The page labels have changes that are not taken into the book.\nThrow them away?")
        onAccepted: window.leave()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 5
        // Escape closes the window without a result, asking first about
        // labels given.
        focus: true
        Keys.onEscapePressed: window.close()

        Label {
            objectName: "pageNumberHelp"
            Layout.fillWidth: true
            text: qsTr("Page labels for the pages of this PDF. The book's page list names each labelled page by its label, as a printed book numbers its pages. Click a page to give it a label or to change it. A label is a number (such as 12) or a Roman numeral (such as xiv); pages without a label are not in the page list.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            enabled: !pageModel.running
            PageNumberItemsView {
                id: pagesView
                objectName: "pageNumberItemsView"
                model: pageModel
                onPageClicked: function(row) { labelDialog.edit(row) }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "pageBusyIndicator"
                Layout.preferredWidth: 50
                Layout.preferredHeight: 50
                running: pageModel.running
                visible: pageModel.running
            }
            Button {
                objectName: "pageNumberOkButton"
                text: qsTr("OK")
                enabled: !pageModel.running
                onClicked: {
                    window.accepted(pageModel.getPageNumberByJSON())
                    window.leave()
                }
            }
            Button {
                objectName: "pageNumberCancelButton"
                text: qsTr("Cancel")
                enabled: !pageModel.running
                onClicked: window.close()
            }
        }
    }

    Dialog {
        id: labelDialog
        objectName: "pageLabelDialog"
        property int row: -1
        property alias labelTextField: labelTextField
        property alias updateButton: updateButton
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true

        function edit(row) {
            labelDialog.row = row
            labelPicture.source = pageModel.item(row, PdfPageListModel.PathRole)
            labelTextField.text = pageModel.item(row, PdfPageListModel.NumberRole)
            updateButton.enabled = labelTextField.text.length > 0
            open()
            labelTextField.forceActiveFocus()
        }

        ColumnLayout {
            Image {
                id: labelPicture
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: window.width * 0.9
                Layout.maximumHeight: window.height * 0.9 - 170
                Layout.preferredWidth: Math.min(sourceSize.width, window.width * 0.9)
                Layout.preferredHeight: Math.min(sourceSize.height, window.height * 0.9 - 170)
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Label {
                objectName: "pageLabelHint"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("A number (such as 12) or a Roman numeral (such as xiv).")
                textFormat: Text.PlainText
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Label { text: qsTr("Page number :") }
                TextField {
                    id: labelTextField
                    objectName: "pageLabelTextField"
                    selectByMouse: true
                    onTextEdited: updateButton.enabled = pageModel.checkNotation(text)
                    // Enter presses Update, while it may be pressed.
                    onAccepted: {
                        if (updateButton.enabled)
                            updateButton.clicked()
                    }
                }
                Button {
                    id: updateButton
                    objectName: "pageLabelUpdateButton"
                    text: qsTr("Update")
                    onClicked: {
                        pageModel.update(labelDialog.row, PdfPageListModel.NumberRole, labelTextField.text)
                        labelDialog.close()
                    }
                }
                Button {
                    objectName: "pageLabelCancelButton"
                    text: qsTr("Cancel")
                    onClicked: labelDialog.close()
                }
            }
        }
    }
}
