import QtQuick 2.15
import QtQuick.Controls 2.15

// A dialog over the main window that holds the keys while it is open
// (DialogKeys); Enter accepts it unless a button has the focus.
Dialog {
    id: dialog
    // Whether Enter accepts the dialog when no button has the focus.
    property bool acceptOnEnter: true
    // Whether Enter rejects it instead: where accepting throws work away.
    property bool rejectOnEnter: false

    parent: Overlay.overlay
    modal: true

    DialogKeys {
        dialog: dialog
        onEnterPressed: {
            if (dialog.rejectOnEnter)
                dialog.reject()
            else if (dialog.acceptOnEnter)
                dialog.accept()
        }
    }
}
