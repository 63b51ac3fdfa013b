import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import jp.kuvan.plugin.systemtools 1.0

ModalDialog {
    id: dialog
    anchors.centerIn: parent
    standardButtons: Dialog.Ok

    SystemTools { id: systemtools }

    RowLayout {
        spacing: 16
        Image {
            source: "../images/icon64.png"
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            smooth: true
            mipmap: true
        }
        ColumnLayout {
            Label {
                text: "Tavu"
                font.pointSize: 20
            }
            Label {
                objectName: "versionLabel"
                text: qsTr("Version:%1").arg(systemtools.applicationVersion)
                font.pointSize: 14
            }
            Label {
                objectName: "qtVersionLabel"
                text: qsTr("Built with Qt %1 (%2-bit)").arg(systemtools.qtVersion).arg(systemtools.qtArchSize)
                font.pointSize: 10
            }
        }
    }
}
