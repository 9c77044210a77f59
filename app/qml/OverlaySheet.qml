// The frame of a modal sheet: an opaque, centred panel that holds the
// sheet's content item. The content decides its own size (implicit size,
// bounded by the window) and may emit `closeRequested()` to close itself.
// The host's frame around it holds the keyboard while it shows.
import QtQuick
import Travik.UI

FocusScope {
    id: sheet

    property Item content: null
    readonly property Item contentArea: area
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

        FocusScope {
            id: area
            anchors.fill: parent
            focus: true
        }
    }
}
