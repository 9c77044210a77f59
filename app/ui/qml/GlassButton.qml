import QtQuick
import Travik.UI

// A filled glass button in the given colour that shrinks slightly while pressed.
KeyboardButton {
    id: root
    property color color: TravikColor.violet
    focusRingRadius: 10
    implicitWidth: label.implicitWidth + 48
    implicitHeight: label.implicitHeight + 24
    scale: pressed ? 0.96 : 1
    Behavior on scale { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "pressSpring" } }
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    Accessible.role: Accessible.Button
    Accessible.name: text

    // The colour fading to 0.8 from the top-leading to the bottom-trailing corner.
    background: Item {
        GradientFill {
            anchors.fill: parent
            radius: 10
            colors: [root.color, Qt.rgba(root.color.r, root.color.g, root.color.b, 0.8)]
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.15)
        }
    }
    contentItem: Text {
        id: label
        text: root.text
        textFormat: Text.PlainText
        font: TravikFont.label16Semibold
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
