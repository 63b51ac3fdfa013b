import QtQuick 2.15
import QtQuick.Controls 2.15

// A check box for one switch of the book: its state goes to the property
// `key` of `target` whenever it changes.
CheckBox {
    id: box
    property string key
    property QtObject target: null
    // Texts that hold a tag name written with entities show it as a tag.
    property int labelFormat: Text.PlainText

    objectName: key + "CheckBox"
    onCheckedChanged: {
        if (target !== null)
            target[key] = checked
    }

    contentItem: Text {
        leftPadding: box.indicator && !box.mirrored ? box.indicator.width + box.spacing : 0
        rightPadding: box.indicator && box.mirrored ? box.indicator.width + box.spacing : 0
        text: box.text
        textFormat: box.labelFormat
        font: box.font
        color: box.palette.windowText
        opacity: box.enabled ? 1.0 : 0.4
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    function feedback(source) {
        checked = source[key]
    }
}
