// Falling, spinning, fading gems over the space it is given; plays once
// when shown. Nothing under reduced motion. Takes no input. With 24 gems
// the last lands 3.32 s after the start.
import QtQuick
import Travik.UI

Item {
    id: root
    property int particleCount: 24
    property bool animate: false
    property bool startedReduced: false

    enabled: false
    Component.onCompleted: {
        startedReduced = TravikAccessibility.reduceMotion
        if (!startedReduced) start.start()
    }
    Timer { id: start; interval: 20; onTriggered: root.animate = true }

    Repeater {
        model: root.startedReduced ? 0 : root.particleCount
        SymbolIcon {
            required property int index
            name: "diamond.fill"
            size: 12 + 4 * (index % 3)
            color: index % 2 === 0 ? TravikColor.goldBright : TravikColor.warning
            x: (index * 0.618033988749895 % 1) * root.width - width / 2
            y: (root.animate ? 0.9 * root.height : -30) - height / 2
            rotation: root.animate ? 30 * index : 0
            opacity: root.animate ? 0 : 0.95
            readonly property int fall: 1800 + 200 * (index % 4)
            Behavior on y { SequentialAnimation { PauseAnimation { duration: 40 * index } NumberAnimation { duration: fall; easing.type: Easing.InQuad } } }
            Behavior on rotation { SequentialAnimation { PauseAnimation { duration: 40 * index } NumberAnimation { duration: fall; easing.type: Easing.InQuad } } }
            Behavior on opacity { SequentialAnimation { PauseAnimation { duration: 40 * index } NumberAnimation { duration: fall; easing.type: Easing.InQuad } } }
        }
    }
}
