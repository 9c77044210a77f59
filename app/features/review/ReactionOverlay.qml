// The mascot's reaction to the session: a sticker that pops in for each
// reaction and hides 0.35 s after the last.
import QtQuick
import Travik.UI

Item {
    id: reaction

    property string kind: "wave"
    property int pulse: 0

    objectName: "reactionOverlay"
    enabled: false
    implicitWidth: 120
    implicitHeight: 120

    Rectangle {
        id: sticker
        anchors.fill: parent
        radius: width / 2
        color: reaction.kind === "correct" ? TravikColor.success40 : TravikColor.accent30
        opacity: 0
        Text {
            anchors.centerIn: parent
            text: reaction.kind === "correct" ? "✓" : reaction.kind === "wince" ? "!" : "👋"
            textFormat: Text.PlainText
            font: TravikFont.label40
            color: TravikColor.white
        }
    }
    onPulseChanged: show.restart()
    SequentialAnimation {
        id: show
        NumberAnimation { target: sticker; property: "opacity"; to: 1; duration: 150 }
        PauseAnimation { duration: 900 }
        PauseAnimation { duration: 350 }
        NumberAnimation { target: sticker; property: "opacity"; to: 0; duration: 200 }
    }
}
