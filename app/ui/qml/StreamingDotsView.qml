import QtQuick
import Travik.UI

// Three pulsing accent dots; still at 0.7 opacity with reduce motion.
Row {
    id: root
    spacing: TravikSpacing.xs
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    Accessible.ignored: true
    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            width: 8
            height: 8
            radius: TravikRadius.xs
            color: TravikColor.accent
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            opacity: root.reduceMotion ? 0.7 : 0.3
            SequentialAnimation on opacity {
                running: !root.reduceMotion && root.visible
                loops: Animation.Infinite
                PauseAnimation { duration: 150 * index }
                SequentialAnimation {
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.3; to: 1.0; duration: TravikMotion.duration("skeletonPulse"); easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 1.0; to: 0.3; duration: TravikMotion.duration("skeletonPulse"); easing.type: Easing.InOutQuad }
                }
            }
        }
    }
}
