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

    Image {
        id: sticker
        objectName: "reactionSticker"
        anchors.fill: parent
        source: TravikArt.sticker(reaction.kind)
        fillMode: Image.PreserveAspectFit
        opacity: 0
    }
    onPulseChanged: show.restart()
    SequentialAnimation {
        id: show
        NumberAnimation { target: sticker; property: "opacity"; to: 1; duration: 150 }
        PauseAnimation { duration: 900 }
        PauseAnimation { duration: 350 }
        NumberAnimation { target: sticker; property: "opacity"; to: 0; duration: TravikMotion.duration("formFade") }
    }
}
