// The widget's background: its art when there is some, else gradients in the
// mood's colours.
import QtQuick

Item {
    id: background
    required property var entry
    property bool minimal: false

    Rectangle {
        anchors.fill: parent
        visible: !background.minimal
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Qt.rgba(0.06, 0.06, 0.14, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.10, 0.10, 0.20, 1) }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: background.minimal
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(background.entry.tint.r, background.entry.tint.g, background.entry.tint.b, 0.55) }
            GradientStop { position: 1; color: Qt.rgba(0.06, 0.06, 0.14, 1) }
        }
    }
    Glow {
        anchors.fill: parent
        color: background.entry.tint
        opacityAtCentre: background.minimal ? 0 : 0.35
        endRadius: 260
    }
    Glow {
        anchors.fill: parent
        color: background.entry.glow
        opacityAtCentre: background.minimal ? 0.45 : 0.22
        endRadius: background.minimal ? 180 : 220
        fromBottomRight: !background.minimal
    }
    Rectangle {
        anchors.fill: parent
        visible: art.status === Image.Ready
        color: Qt.rgba(0.08, 0.08, 0.18, 1)
        Image {
            id: art
            anchors.fill: parent
            source: background.entry.artSource
            fillMode: Image.PreserveAspectCrop
            asynchronous: false
        }
    }
}
