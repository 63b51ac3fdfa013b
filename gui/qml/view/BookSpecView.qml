import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// Book spec: bind side, text flow, layout and (pre-paginated books) writing
// mode. Each radio button's objectName is the value the job receives.
GroupBox {
    id: view
    title: qsTr("Book Spec")

    property alias ppdRadioButton: ppdRadioButton
    property alias cldRadioButton: cldRadioButton
    property alias blRadioButton: blRadioButton
    property alias pwmRadioButton: pwmRadioButton
    property alias ppdRightRadioButton: ppdRightRadioButton
    property alias ppdLeftRadioButton: ppdLeftRadioButton
    property alias cldAutoRadioButton: cldAutoRadioButton
    property alias cldVerticalRadioButton: cldVerticalRadioButton
    property alias cldHorizontalRadioButton: cldHorizontalRadioButton
    property alias blReflowableRadioButton: blReflowableRadioButton
    property alias blPrePaginatedRadioButton: blPrePaginatedRadioButton
    property alias pwmHorizontalRLRadioButton: pwmHorizontalRLRadioButton
    property alias pwmHorizontalLRRadioButton: pwmHorizontalLRRadioButton
    property alias pwmVerticalRLRadioButton: pwmVerticalRLRadioButton
    property alias pwmVerticalLRRadioButton: pwmVerticalLRRadioButton
    property alias allowSpreadCheckBox: allowSpreadCheckBox

    // The selected value of each group ("" while none is selected).
    readonly property string pageProgressionDirection: ppdRadioButton.checkedButton ? ppdRadioButton.checkedButton.objectName : ""
    readonly property string textFlowDirection: cldRadioButton.checkedButton ? cldRadioButton.checkedButton.objectName : ""
    readonly property string bookLayout: blRadioButton.checkedButton ? blRadioButton.checkedButton.objectName : ""
    readonly property string primaryWritingMode: pwmRadioButton.checkedButton ? pwmRadioButton.checkedButton.objectName : ""

    // The object the groups write to (the job, or the book defaults).
    property QtObject target: null

    function write(key, value) {
        if (target !== null && value !== "")
            target[key] = value
    }
    onPageProgressionDirectionChanged: write("pageProgressionDirection", pageProgressionDirection)
    onTextFlowDirectionChanged: write("textFlowDirection", textFlowDirection)
    onBookLayoutChanged: write("bookLayout", bookLayout)
    onPrimaryWritingModeChanged: write("primaryWritingMode", primaryWritingMode)

    function feedback(source) {
        setPageProgressionDirection(source.pageProgressionDirection)
        setTextFlowDirection(source.textFlowDirection)
        setBookLayout(source.bookLayout)
        setPrimaryWritingMode(source.primaryWritingMode)
        allowSpreadCheckBox.checked = source.allowSpread
    }

    // Selects the button of each group from a job value, as the project holds it.
    function setPageProgressionDirection(value) {
        (value === "right" ? ppdRightRadioButton : ppdLeftRadioButton).checked = true
    }
    function setTextFlowDirection(value) {
        (value === "auto" ? cldAutoRadioButton : value === "vertical" ? cldVerticalRadioButton
                                                                      : cldHorizontalRadioButton).checked = true
    }
    function setBookLayout(value) {
        (value === "prepaginated" ? blPrePaginatedRadioButton : blReflowableRadioButton).checked = true
    }
    function setPrimaryWritingMode(value) {
        (value === "horizontal-lr" ? pwmHorizontalLRRadioButton
                                   : value === "vertical-rl" ? pwmVerticalRLRadioButton
                                                             : value === "vertical-lr" ? pwmVerticalLRRadioButton
                                                                                       : pwmHorizontalRLRadioButton).checked = true
    }
    function clear() {
        ppdRightRadioButton.checked = true
        cldAutoRadioButton.checked = true
        blReflowableRadioButton.checked = true
        pwmHorizontalRLRadioButton.checked = true
        allowSpreadCheckBox.checked = true
    }

    ButtonGroup { id: ppdRadioButton; objectName: "ppdRadioButton" }
    ButtonGroup { id: cldRadioButton; objectName: "cldRadioButton" }
    ButtonGroup { id: blRadioButton; objectName: "blRadioButton" }
    ButtonGroup { id: pwmRadioButton; objectName: "pwmRadioButton" }

    ColumnLayout {
        anchors.fill: parent
        spacing: 2

        Label { text: qsTr("Bind side"); font.bold: true }
        RowLayout {
            spacing: 4
            Image {
                source: "../images/icon_right.png"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            RadioButton {
                id: ppdRightRadioButton
                objectName: "right"
                text: qsTr("Right")
                checked: true
                ButtonGroup.group: ppdRadioButton
            }
            Image {
                source: "../images/icon_left.png"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            RadioButton {
                id: ppdLeftRadioButton
                objectName: "left"
                text: qsTr("Left")
                ButtonGroup.group: ppdRadioButton
            }
        }
        Label {
            objectName: "ppdExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            wrapMode: Text.WordWrap
            font.pointSize: 9
            text: ppdRightRadioButton.checked ? qsTr("Mostly for vertical text,\nsuch as Japanese manga and novels.")
                                              : qsTr("Mostly for horizontal text,\nsuch as English comics and novels.")
        }

        Label { text: qsTr("Text flow direction"); font.bold: true }
        RowLayout {
            spacing: 4
            RadioButton {
                id: cldAutoRadioButton
                objectName: "auto"
                text: qsTr("Auto")
                checked: true
                ButtonGroup.group: cldRadioButton
            }
            RadioButton {
                id: cldVerticalRadioButton
                objectName: "vertical"
                text: qsTr("Vertical")
                ButtonGroup.group: cldRadioButton
            }
            RadioButton {
                id: cldHorizontalRadioButton
                objectName: "horizontal"
                text: qsTr("Horizontal")
                ButtonGroup.group: cldRadioButton
            }
        }
        Label {
            objectName: "cldExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            wrapMode: Text.WordWrap
            font.pointSize: 9
            text: cldAutoRadioButton.checked ? qsTr("Word documents (*.docx) follow their own format;\nother files follow the bind side.")
                                             : cldVerticalRadioButton.checked ? qsTr("Force vertical.")
                                                                              : qsTr("Force horizontal.")
        }

        Label { text: qsTr("Book Layout"); font.bold: true }
        RowLayout {
            spacing: 4
            RadioButton {
                id: blReflowableRadioButton
                objectName: "reflowable"
                text: qsTr("Reflowable")
                checked: true
                ButtonGroup.group: blRadioButton
            }
            RadioButton {
                id: blPrePaginatedRadioButton
                objectName: "prepaginated"
                text: qsTr("Pre-paginated")
                ButtonGroup.group: blRadioButton
            }
        }
        CheckBox {
            id: allowSpreadCheckBox
            objectName: "allowSpreadCheckBox"
            text: qsTr("Allow Spread")
            checked: true
            onCheckedChanged: {
                if (view.target !== null)
                    view.target.allowSpread = checked
            }
        }
        Label {
            objectName: "blExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            wrapMode: Text.WordWrap
            font.pointSize: 9
            text: blReflowableRadioButton.checked ? qsTr("For books that are mostly text,\nsuch as novels.")
                                                  : qsTr("For books that are mostly pictures,\nsuch as manga.")
        }

        Label {
            objectName: "writingModeLabel"
            text: qsTr("Writing Mode")
            font.bold: true
            visible: blPrePaginatedRadioButton.checked
        }
        // Two buttons a line where four do not fit.
        GridLayout {
            objectName: "writingModeRow"
            columnSpacing: 2
            rowSpacing: 2
            columns: view.availableWidth >= 4 * (pwmHorizontalRLRadioButton.implicitWidth + 40 + 4) ? 8 : 4
            visible: blPrePaginatedRadioButton.checked
            RadioButton {
                id: pwmHorizontalRLRadioButton
                objectName: "horizontal-rl"
                checked: true
                ButtonGroup.group: pwmRadioButton
            }
            Image {
                source: "../images/writing_mode_h_rl.png"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                smooth: true
                mipmap: true
            }
            RadioButton {
                id: pwmHorizontalLRRadioButton
                objectName: "horizontal-lr"
                ButtonGroup.group: pwmRadioButton
            }
            Image {
                source: "../images/writing_mode_h_lr.png"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                smooth: true
                mipmap: true
            }
            RadioButton {
                id: pwmVerticalRLRadioButton
                objectName: "vertical-rl"
                ButtonGroup.group: pwmRadioButton
            }
            Image {
                source: "../images/writing_mode_v_rl.png"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                smooth: true
                mipmap: true
            }
            RadioButton {
                id: pwmVerticalLRRadioButton
                objectName: "vertical-lr"
                ButtonGroup.group: pwmRadioButton
            }
            Image {
                source: "../images/writing_mode_v_lr.png"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                smooth: true
                mipmap: true
            }
        }
        Label {
            objectName: "pwmExplanation"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            wrapMode: Text.WordWrap
            font.pointSize: 9
            visible: blPrePaginatedRadioButton.checked
            text: pwmHorizontalRLRadioButton.checked
                  ? qsTr("The way a zoomed page moves.\nMostly for Japanese manga.\n(Kindle only)")
                  : pwmHorizontalLRRadioButton.checked
                    ? qsTr("The way a zoomed page moves.\nMostly for comics.\n(Kindle only)")
                    : pwmVerticalRLRadioButton.checked
                      ? qsTr("The way a zoomed page moves.\nMostly for four-panel manga.\n(Kindle only)")
                      : qsTr("The way a zoomed page moves.\n(Kindle only)")
        }
        Item { Layout.fillHeight: true }
    }
}
