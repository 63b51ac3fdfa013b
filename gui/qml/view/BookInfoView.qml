import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.languagelistmodel 1.0

// Book information: title, creators, publisher with their readings, code and language.
GroupBox {
    id: view
    title: qsTr("Book Information")

    property alias titleTextField: titleTextField
    property alias titleKanaTextField: titleKanaTextField
    property alias creator1TextField: creator1TextField
    property alias creator1KanaTextField: creator1KanaTextField
    property alias creator2TextField: creator2TextField
    property alias creator2KanaTextField: creator2KanaTextField
    property alias publisherTextField: publisherTextField
    property alias publisherKanaTextField: publisherKanaTextField
    property alias identifierTextField: identifierTextField
    property alias languageComboBox: languageComboBox

    // The object the fields write to (the job, or the book defaults).
    property QtObject target: null

    function feedback(source) {
        titleTextField.text = source.title
        titleKanaTextField.text = source.titleKana
        creator1TextField.text = source.creator1
        creator1KanaTextField.text = source.creator1Kana
        creator2TextField.text = source.creator2
        creator2KanaTextField.text = source.creator2Kana
        publisherTextField.text = source.publisher
        publisherKanaTextField.text = source.publisherKana
        identifierTextField.text = source.identifier
        setLanguageIso639(source.language)
    }
    function write(key, value) {
        if (target !== null)
            target[key] = value
    }

    function currentLanguageIso639() {
        return languageModel.currentIso639(languageComboBox.currentIndex)
    }
    function setLanguageIso639(code) {
        languageComboBox.currentIndex = languageModel.getIso639Index(code)
    }
    function clear() {
        titleTextField.text = ""
        titleKanaTextField.text = ""
        creator1TextField.text = ""
        creator1KanaTextField.text = ""
        creator2TextField.text = ""
        creator2KanaTextField.text = ""
        publisherTextField.text = ""
        publisherKanaTextField.text = ""
        identifierTextField.text = ""
        languageComboBox.currentIndex = 0
    }

    LanguageListModel { id: languageModel }

    // The fields share the width left by the labels; their own text never
    // widens them (a width that follows the text would re-arrange the grid
    // while it is being arranged).
    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: 6
        rowSpacing: 2

        Label { text: qsTr("Title") }
        TextField {
            id: titleTextField
            objectName: "titleTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("title", text)
            placeholderText: qsTr("Required")
        }
        Label { text: qsTr("Title (reading)") }
        TextField {
            id: titleKanaTextField
            objectName: "titleKanaTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("titleKana", text)
        }
        Label { text: qsTr("Author 1") }
        TextField {
            id: creator1TextField
            objectName: "creator1TextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("creator1", text)
            placeholderText: qsTr("Required")
        }
        Label { text: qsTr("Author 1 (reading)") }
        TextField {
            id: creator1KanaTextField
            objectName: "creator1KanaTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("creator1Kana", text)
        }
        Label { text: qsTr("Author 2") }
        TextField {
            id: creator2TextField
            objectName: "creator2TextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("creator2", text)
        }
        Label { text: qsTr("Author 2 (reading)") }
        TextField {
            id: creator2KanaTextField
            objectName: "creator2KanaTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("creator2Kana", text)
        }
        Label { text: qsTr("Publisher") }
        TextField {
            id: publisherTextField
            objectName: "publisherTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("publisher", text)
            placeholderText: qsTr("Required")
        }
        Label { text: qsTr("Publisher (reading)") }
        TextField {
            id: publisherKanaTextField
            objectName: "publisherKanaTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("publisherKana", text)
        }
        Label { text: qsTr("Code (ISBN, etc.)") }
        TextField {
            id: identifierTextField
            objectName: "identifierTextField"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            selectByMouse: true
            onTextChanged: view.write("identifier", text)
        }
        Label { text: qsTr("Language") }
        ComboBox {
            id: languageComboBox
            objectName: "languageComboBox"
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            model: languageModel
            textRole: "modelData"
            onCurrentIndexChanged: view.write("language", view.currentLanguageIso639())
            delegate: ItemDelegate {
                width: languageComboBox.width
                highlighted: languageComboBox.highlightedIndex === index
                contentItem: Text {
                    text: model.modelData
                    textFormat: Text.PlainText
                    font: languageComboBox.font
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
