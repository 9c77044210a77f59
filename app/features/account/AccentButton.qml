import QtQuick
import Travik.UI

// The panel's primary button: black title on the accent colour, faded
// while it cannot be used.
PrimaryCtaButton {
    id: root
    property bool ready: enabled
    implicitHeight: 50
    background: Rectangle {
        radius: TravikRadius.md
        color: TravikColor.accent
        opacity: root.ready ? 1 : 0.4
    }
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: TravikFont.bodySemibold
        color: "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
