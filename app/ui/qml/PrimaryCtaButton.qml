import QtQuick
import Travik.UI

// The prominent call-to-action button: it draws nothing of its own (give it
// a contentItem and, if wanted, a background), shrinks to `pressedScale`
// while pressed under the press spring, and plays the haptic for
// `hapticStyle` ("light", "medium", "heavy", "rigid") once when a press
// begins; nothing on release. A disabled button neither shrinks nor plays.
// Without a contentItem of the caller's, `text` shows in plain body text.
KeyboardButton {
    id: root
    property real pressedScale: 0.96
    property string hapticStyle: "medium"

    scale: pressed ? pressedScale : 1
    Behavior on scale { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "pressSpring" } }
    Accessible.role: Accessible.Button
    Accessible.name: text
    onPressedChanged: if (pressed) TravikHaptics.impact(hapticStyle)

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font: TravikFont.body
        color: TravikColor.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
