import QtQuick
import Travik.UI

// A 6-high capsule filled to `fraction` (at least 3 wide when above 0).
Rectangle {
    id: bar

    property real fraction: 0  // clamped 0..1
    property color tint: TravikColor.green

    height: 6
    radius: 3
    color: Qt.rgba(1, 1, 1, 0.06)
    Rectangle {
        height: parent.height
        radius: 3
        width: Math.max(bar.width * bar.fraction, bar.fraction > 0 ? 3 : 0)
        color: bar.tint
    }
}
