// Twenty coloured dots falling from above the top edge to below the bottom
// one, fading as they fall; plays once when shown. Nothing under reduced
// motion. Takes no input. The last dot lands 3.55 s after the start.
import QtQuick
import Travik.UI

Item {
    id: root
    property bool animate: false
    readonly property bool builtReduced: startedReduced
    property bool startedReduced: false
    readonly property var colors: [TravikColor.warning, TravikColor.success, TravikColor.accent, TravikColor.infoBlue]

    enabled: false
    Component.onCompleted: {
        startedReduced = TravikAccessibility.reduceMotion
        if (!startedReduced) start.start()
    }
    // Belongs to this item: it stops when the confetti goes.
    Timer { id: start; interval: 10; onTriggered: root.animate = true }

    Repeater {
        model: root.builtReduced ? 0 : 20
        Rectangle {
            required property int index
            readonly property real d: 6 + 2 * (index % 3)
            width: d; height: d; radius: d / 2
            color: root.colors[index % 4]
            x: (index * 0.618033988749895 % 1) * root.width - d / 2
            y: (root.animate ? root.height + 20 : -20) - d / 2
            opacity: root.animate ? 0 : 1
            Behavior on y {
                SequentialAnimation {
                    PauseAnimation { duration: 50 * index }
                    NumberAnimation { duration: 2000 + 200 * (index % 4); easing.type: Easing.InQuad }
                }
            }
            Behavior on opacity {
                SequentialAnimation {
                    PauseAnimation { duration: 50 * index }
                    NumberAnimation { duration: 2000 + 200 * (index % 4); easing.type: Easing.InQuad }
                }
            }
        }
    }
}
