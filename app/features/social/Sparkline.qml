import QtQuick
import Travik.UI
import Travik.Features.Social

// A strip of bars, one per value, scaled to the largest value.
Item {
    id: root
    property var values: []
    readonly property var heights: SocialLook.sparklineHeights(values, height)

    implicitWidth: 64
    implicitHeight: 36
    Accessible.ignored: true

    Row {
        anchors.bottom: parent.bottom
        spacing: 2
        Repeater {
            model: root.heights.length
            Rectangle {
                required property int index
                anchors.bottom: parent.bottom
                width: Math.max(1, (root.width - 2 * (root.heights.length - 1)) / Math.max(1, root.heights.length))
                height: root.heights[index]
                radius: 2
                color: TravikColor.accent
            }
        }
    }
}
