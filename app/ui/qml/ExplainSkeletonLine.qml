import QtQuick
import Travik.UI

// One placeholder line of a text that is loading: 14 high, widthFraction of
// the offered width, with a tinted band sweeping across it every 1.4 s
// (a still line with reduce motion).
Item {
    id: root
    property real widthFraction: 1
    property real phase: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property var band: TravikWorking.skeletonBand(width, widthFraction, phase)
    implicitHeight: 14
    height: 14
    Accessible.ignored: true

    Rectangle {
        id: line
        width: root.band.lineWidth
        height: parent.height
        radius: 7
        color: TravikColor.surfaceFill
        clip: true
        Rectangle {
            visible: !root.reduceMotion && width > 0
            x: root.band.bandX
            width: root.band.bandWidth
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: TravikColor.surfaceFill }
                GradientStop { position: 0.5; color: Qt.rgba(TravikColor.backgroundIndigo.r, TravikColor.backgroundIndigo.g, TravikColor.backgroundIndigo.b, 0.6) }
                GradientStop { position: 1; color: TravikColor.surfaceFill }
            }
        }
    }
    NumberAnimation on phase {
        running: !root.reduceMotion && root.visible
        from: 0; to: 1
        duration: TravikMotion.duration("shimmerSweep")
        loops: Animation.Infinite
    }
}
