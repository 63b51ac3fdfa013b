import QtQuick 2.15
import QtQuick.Controls.Material 2.15

// Colours and spacings every view shares (Material style).
QtObject {
    readonly property string name: "material"
    readonly property int spacing: 0
    readonly property int itemSpacing: 3
    readonly property bool dark: Material.theme === Material.Dark
    readonly property color accentColor: Material.color(Material.Pink)
    // Texts that say something failed: red, as in the default style, not the accent.
    readonly property color errorTextColor: Material.color(Material.Red)
    readonly property color suppressColor: Material.color(Material.Grey)
    readonly property color backgroundColor: Material.backgroundColor
    readonly property color warnColor: Material.color(Material.Yellow, Material.Shade400)
    readonly property color errorColor: Material.color(Material.Red, Material.Shade200)
    readonly property color selectingColor: Material.color(Material.Blue, dark ? Material.Shade800 : Material.Shade200)
    readonly property color selectingBorderColor: Material.color(Material.BlueGrey)
    readonly property color pressColor: Material.color(Material.Amber)
    readonly property color cellColor: dark ? Material.color(Material.Grey, Material.Shade800)
                                            : Material.color(Material.Indigo, Material.Shade100)
    readonly property color hintTextColor: Material.hintTextColor
}
