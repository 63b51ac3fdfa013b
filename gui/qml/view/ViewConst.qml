import QtQuick 2.15

// Colours and spacings every view shares (default style).
QtObject {
    readonly property string name: "normal"
    readonly property int spacing: 5
    readonly property int itemSpacing: 5
    readonly property color accentColor: "#f44336"
    // Texts that say something failed.
    readonly property color errorTextColor: "#f44336"
    readonly property color suppressColor: "#9e9e9e"
    readonly property color backgroundColor: "#ffffff"
    readonly property color warnColor: "#ffee58"
    readonly property color errorColor: "#ef9a9a"
    readonly property color selectingColor: "#90caf9"
    readonly property color selectingBorderColor: "#607d8b"
    readonly property color pressColor: "#ffc107"
    readonly property color cellColor: "#eeeeff"
}
