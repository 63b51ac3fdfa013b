import QtQuick 2.15
import QtQuick.Controls 2.15

// A check box for one switch of the book: its state goes to the property
// `key` of `target` whenever it changes. Its label wraps to the width it is given.
CheckBox {
    id: box
    property string key
    property QtObject target: null

    objectName: key + "CheckBox"
    onCheckedChanged: {
        if (target !== null)
            target[key] = checked
    }

    contentItem: Text {
        leftPadding: box.indicator && !box.mirrored ? box.indicator.width + box.spacing : 0
        rightPadding: box.indicator && box.mirrored ? box.indicator.width + box.spacing : 0
        text: box.text
        textFormat: Text.PlainText
        font: box.font
        color: box.palette.windowText
        opacity: box.enabled ? 1.0 : 0.4
        // A long label goes on in a line below, within the box's width.
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }

    function feedback(source) {
        checked = source[key]
    }
}
