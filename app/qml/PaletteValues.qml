pragma Singleton
// Colours of the shell's own chrome; screens use the design system's tokens.
import QtQuick

QtObject {
    readonly property color windowBackground: "#0A0A19"
    readonly property color bar: "#0A0A19"
    readonly property color violet: "#8b7cf6"
    readonly property color textPrimary: "#ECF0FA"
    readonly property color textSecondary: "#d0d8e8"
    readonly property color textTertiary: "#8a93a8"
    readonly property color accent: "#C5B4E0"
    readonly property color danger: "#f2696b"
    readonly property color infoBlue: "#6aa8f7"
    readonly property color panel: "#1a1a2e"
    readonly property string fontFamily: "Inter"
}
