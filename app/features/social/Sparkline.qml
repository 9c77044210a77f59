import QtQuick
import Travik.UI
import Travik.Features.Social

// A strip of bars, one per value, scaled to the largest value. The bars
// grow up from the bottom edge once, when the strip is first shown (at
// once with reduce motion); later values only change their heights.
Item {
    id: root
    property var values: []
    readonly property var heights: SocialLook.sparklineHeights(values, height)
    property bool hasAppeared: false
    // 0 before the growth, 1 once grown.
    property real growth: hasAppeared ? 1 : 0

    implicitWidth: 64
    implicitHeight: 36
    Accessible.ignored: true

    Behavior on growth {
        enabled: !TravikAccessibility.reduceMotion
        NumberAnimation { duration: 400; easing.type: Easing.OutQuad }
    }
    Component.onCompleted: hasAppeared = true

    Row {
        anchors.bottom: parent.bottom
        spacing: TravikSpacing.xxs
        Repeater {
            model: root.heights.length
            Rectangle {
                required property int index
                anchors.bottom: parent.bottom
                width: Math.max(1, (root.width - 2 * (root.heights.length - 1)) / Math.max(1, root.heights.length))
                height: root.heights[index] * root.growth
                radius: 2
                color: TravikColor.accent
            }
        }
    }
}
