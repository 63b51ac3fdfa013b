import QtQuick 2.15
import QtQuick.Controls 2.15

// A button whose text wraps onto more lines instead of being cut.
Button {
    id: control
    contentItem: Label {
        objectName: "wrapButtonText"
        text: control.text
        font: control.font
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1.0 : 0.4
    }
}
