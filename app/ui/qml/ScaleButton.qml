import QtQuick
import Travik.UI

// A chrome-less button whose content shrinks to 0.96 while pressed.
KeyboardButton {
    id: root
    implicitWidth: contentItem ? contentItem.implicitWidth + leftPadding + rightPadding : 0
    implicitHeight: contentItem ? contentItem.implicitHeight + topPadding + bottomPadding : 0
    scale: pressed ? 0.96 : 1
    Behavior on scale { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "pressSpring" } }
    Accessible.role: Accessible.Button
    Accessible.name: text
}
