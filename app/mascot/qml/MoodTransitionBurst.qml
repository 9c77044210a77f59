// A ring of small dots thrown out of the mascot's centre once, when its
// mood changes. A new trigger means a new burst item; with trigger 0 or
// under reduced motion it draws nothing. Takes no input.
import QtQuick
import Travik.Mascot
import Travik.UI

Item {
    id: root
    property color color: "white"
    property real size: 100
    property int trigger: 0
    property int particles: 8

    readonly property bool live: trigger >= 1 && !builtReduced
    property bool builtReduced: TravikAccessibility.reduceMotion
    property real progress: 0

    width: size
    height: size * 1.1
    enabled: false

    Component.onCompleted: {
        builtReduced = TravikAccessibility.reduceMotion
        if (live) flight.start()
    }
    NumberAnimation {
        id: flight
        target: root; property: "progress"
        from: 0; to: 1; duration: TravikMotion.duration("mascotReactionPop")
        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }

    Repeater {
        model: root.live ? root.particles : 0
        Rectangle {
            required property int index
            readonly property var dot: MascotCatalog.burstDot(index, root.particles, root.size, root.progress)
            width: dot.diameter
            height: dot.diameter
            radius: width / 2
            x: root.width / 2 + dot.x - width / 2
            y: root.height / 2 + dot.y - height / 2
            opacity: dot.opacity
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.85)
        }
    }
}
