import QtQuick
import Travik.UI

// A thin bar with a bright segment sweeping across it; a steady track with
// reduce motion.
Item {
    id: root
    property real barHeight: 3
    property real phase: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property real segment: Math.max(0.28 * width, 48)
    implicitHeight: barHeight
    height: barHeight
    clip: true
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b,
                       root.reduceMotion ? 0.6 : 0.18)
    }
    Rectangle {
        visible: !root.reduceMotion
        width: root.segment
        height: parent.height
        x: (root.width + root.segment) * root.phase - root.segment
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0) }
            GradientStop { position: 0.5; color: TravikColor.accent }
            GradientStop { position: 1; color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0) }
        }
    }
    NumberAnimation on phase {
        running: !root.reduceMotion && root.visible
        from: 0; to: 1
        duration: TravikMotion.duration("shimmerSweep")
        loops: Animation.Infinite
    }
}
