// A tiny capsule label: soft (tinted text on a faint tint) or filled.
import QtQuick
import Travik.UI

Rectangle {
    id: pill

    property string text: ""
    property color tint: TravikColor.accent
    property bool filled: false

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: filled ? tint : Qt.rgba(tint.r, tint.g, tint.b, 0.16)

    Text {
        id: label
        anchors.centerIn: parent
        text: pill.text
        textFormat: Text.PlainText
        font: TravikFont.label9Medium
        color: pill.filled ? TravikColor.backgroundIndigo : pill.tint
    }
}
