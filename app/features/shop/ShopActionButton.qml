// The shop's filled action button ("Buy", "Buy More", "Equip", "Use", "Download").
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

KeyboardButton {
    id: button
    property color tint: TravikColor.accent
    property string hint: ""
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    implicitHeight: label.implicitHeight + 16
    implicitWidth: label.implicitWidth + 24
    opacity: enabled ? 1 : 0.5
    scale: pressed && !reduceMotion ? 0.96 : 1
    Behavior on scale { enabled: !button.reduceMotion; NumberAnimation { duration: 120 } }
    Accessible.name: text
    Accessible.description: hint

    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ForbiddenCursor }

    background: Rectangle {
        radius: 10
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: button.enabled ? button.tint : Qt.rgba(0.55, 0.55, 0.58, 1) }
            GradientStop { position: 1; color: button.enabled ? Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.8)
                                                              : Qt.rgba(0.5, 0.5, 0.52, 0.8) }
        }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        font: TravikFont.label14Bold
        color: "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
