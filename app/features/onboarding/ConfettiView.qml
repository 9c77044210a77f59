// A one-time burst of 20 confetti pieces falling across the item; nothing
// with reduce motion. Takes no input.
import QtQuick
import Travik.UI

Item {
    id: confetti

    readonly property var colors: [TravikColor.warning, TravikColor.success, TravikColor.accent, TravikColor.infoBlue]

    visible: !TravikAccessibility.reduceMotion
    enabled: false

    Repeater {
        model: confetti.visible ? 20 : 0
        delegate: Rectangle {
            required property int index
            readonly property real startX: confetti.width * ((index * 37) % 100) / 100
            x: startX
            y: -20
            width: 8
            height: 12
            radius: 2
            rotation: index * 29
            color: confetti.colors[index % 4]
            opacity: 0
            SequentialAnimation on y {
                running: confetti.height > 0
                PauseAnimation { duration: (index % 5) * 80 }
                NumberAnimation { to: confetti.height * (0.55 + (index % 7) * 0.06); duration: 1400; easing.type: Easing.OutQuad }
            }
            SequentialAnimation on opacity {
                running: confetti.height > 0
                PauseAnimation { duration: (index % 5) * 80 }
                NumberAnimation { to: 1; duration: 150 }
                PauseAnimation { duration: 900 }
                NumberAnimation { to: 0; duration: 500 }
            }
        }
    }
}
