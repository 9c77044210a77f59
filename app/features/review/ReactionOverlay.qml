// The mascot's reaction to the session: a 72-point sticker in the
// bottom-trailing corner that comes in with each reaction (popping from 0.6
// on even reactions, fading on odd ones and with reduced motion) and fades
// out 0.35 s after the latest one.
import QtQuick
import Travik.UI

Item {
    id: reaction

    property string kind: "wave"
    property int pulse: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    property bool isShowing: false
    // Whether the entrance under way pops (scale) or only fades.
    property bool pops: false

    objectName: "reactionOverlay"
    enabled: false

    Image {
        id: sticker
        objectName: "reactionSticker"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 20
        anchors.bottomMargin: 132
        width: 72
        height: 72
        source: TravikArt.sticker(reaction.kind)
        fillMode: Image.PreserveAspectFit
        visible: opacity > 0
        opacity: reaction.isShowing ? 1 : 0
        transformOrigin: Item.BottomRight
        scale: reaction.pops ? 0.6 + 0.4 * opacity : 1
        Accessible.ignored: true
        Behavior on opacity {
            NumberAnimation {
                duration: reaction.isShowing && !reaction.reduceMotion ? TravikMotion.duration("standardSpring")
                                                                       : TravikMotion.duration("quickFade")
                easing.type: reaction.isShowing && reaction.pops ? Easing.OutBack : Easing.OutQuad
            }
        }
    }
    onPulseChanged: {
        pops = pulse % 2 === 0 && !reduceMotion
        isShowing = true
        hide.restart()
    }
    Timer {
        id: hide
        objectName: "reactionHide"
        interval: 350
        onTriggered: reaction.isShowing = false
    }
}
