// The frame of a modal sheet: an opaque, centred panel that holds the
// sheet's content item. The content decides its own size (implicit size,
// bounded by the window) and may emit `closeRequested()` to close itself.
// The panel holds the keyboard while it shows (FocusTrap): Tab and
// Shift+Tab go round the content's stops, and the control that opened the
// sheet has the keyboard again once it closes.
import QtQuick
import Travik.UI

FocusScope {
    id: sheet

    property Item content: null
    readonly property Item contentArea: trap.contentItem
    signal closeRequested()
    signal closed()

    anchors.fill: parent
    objectName: "overlaySheet"

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, Math.max(520, sheet.content ? sheet.content.implicitWidth : 0))
        height: Math.min(parent.height - 48, Math.max(360, sheet.content ? sheet.content.implicitHeight : 0))
        radius: TravikRadius.xl
        color: TravikColor.deepNavy
        border.width: 1
        border.color: TravikColor.surfaceStroke

        FocusTrap {
            id: trap
            anchors.fill: parent
            focus: true
        }
    }
}
