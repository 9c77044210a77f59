// The life-drain effects over the screen: a red vignette that deepens as
// health falls, and a short flash on every miss.
import QtQuick
import Travik.UI

Item {
    id: overlay

    property real hp: 100
    property real maxHp: 100
    property int missPulse: 0

    objectName: "lifeDrainOverlay"
    enabled: false  // never takes a click

    Rectangle {
        objectName: "vignette"
        anchors.fill: parent
        opacity: overlay.maxHp > 0 ? 0.55 * (1 - overlay.hp / overlay.maxHp) : 0
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.9, 0.1, 0.15, 0.6) }
            GradientStop { position: 0.25; color: "transparent" }
            GradientStop { position: 0.75; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0.9, 0.1, 0.15, 0.6) }
        }
    }
    Rectangle {
        id: flash
        anchors.fill: parent
        color: TravikColor.danger
        opacity: 0
        NumberAnimation on opacity { id: flashOut; from: 0.35; to: 0; duration: 350; running: false }
    }
    onMissPulseChanged: flashOut.restart()
}
