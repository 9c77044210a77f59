pragma Singleton
import QtQuick

// The shadow presets: stacks of plain shadows, innermost first. Each entry
// is { color, radius, y } with x always 0.
QtObject {
    readonly property var names: ["subtle", "medium", "deep", "button", "modal", "navPillGlow"]
    readonly property var subtle: [
        { color: Qt.rgba(1, 1, 1, 0.06), radius: 1, y: 0 },
        { color: Qt.rgba(0, 0, 0, 0.2), radius: 6, y: 4 }]
    readonly property var medium: [
        { color: Qt.rgba(1, 1, 1, 0.06), radius: 1, y: 0 },
        { color: Qt.rgba(0, 0, 0, 0.3), radius: 16, y: 8 }]
    readonly property var deep: [
        { color: Qt.rgba(1, 1, 1, 0.08), radius: 1, y: 0 },
        { color: Qt.rgba(0, 0, 0, 0.4), radius: 30, y: 25 },
        { color: Qt.rgba(0, 0, 0, 0.15), radius: 4, y: 4 }]
    readonly property var button: [
        { color: Qt.rgba(0x8b / 255, 0x7c / 255, 0xf6 / 255, 0.3), radius: 6, y: 4 },
        { color: Qt.rgba(0x63 / 255, 0x66 / 255, 0xf1 / 255, 0.1), radius: 10, y: 0 }]
    readonly property var modal: [
        { color: Qt.rgba(0, 0, 0, 0.4), radius: 30, y: 25 },
        { color: Qt.rgba(0, 0, 0, 0.15), radius: 4, y: 4 }]
    readonly property var navPillGlow: [
        { color: Qt.rgba(0x8b / 255, 0x7c / 255, 0xf6 / 255, 0.22), radius: 10, y: 3 }]

    function layers(preset) {
        const found = ({ subtle: subtle, medium: medium, deep: deep, button: button,
                         modal: modal, navPillGlow: navPillGlow })[preset]
        return found || []
    }
}
