// The "Study" capsule of a deck row: white text on the violet-to-indigo
// gradient with a faint white rim.
import QtQuick
import QtQuick.Controls
import Travik.UI

KeyboardButton {
    id: pill

    property real horizontalInset: 14
    property real verticalInset: 6
    property real minimumHeight: 0

    implicitWidth: label.implicitWidth + 2 * horizontalInset
    implicitHeight: Math.max(label.implicitHeight + 2 * verticalInset, minimumHeight)
    scale: pressed ? 0.95 : hovered ? 1.03 : 1
    hoverEnabled: true
    Accessible.name: "Study"
    Behavior on scale { NumberAnimation { duration: 120 } }

    background: Rectangle {
        radius: height / 2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: TravikColor.violet }
            GradientStop { position: 1; color: TravikColor.indigo }
        }
    }
    contentItem: Text {
        id: label
        text: "Study"
        font: TravikFont.label12Bold
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
