// Nothing is due any more today after the learner studied: a tilted
// "PERFECT DAY" ribbon drops in over a golden glow and confetti.
import QtQuick
import QtQuick.Shapes
import Travik.UI
import Travik.Mascot

CelebrationPopup {
    id: popup
    property int cardsReviewed: 0
    property real ribbonOffset: reduceMotion ? 0 : -200

    objectName: "perfectDayOverlay"
    Accessible.role: Accessible.Dialog
    Accessible.name: "Perfect day. All " + cardsReviewed + " cards complete."
    decoration: [
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillGradient: RadialGradient {
                    centerX: popup.width / 2; centerY: popup.height / 2; centerRadius: 320
                    focalX: centerX; focalY: centerY; focalRadius: 20
                    GradientStop { position: 0; color: Qt.rgba(1, 0.843, 0, 0.18) }
                    GradientStop { position: 1; color: "transparent" }
                }
                startX: 0; startY: 0
                PathLine { x: popup.width; y: 0 }
                PathLine { x: popup.width; y: popup.height }
                PathLine { x: 0; y: popup.height }
                PathLine { x: 0; y: 0 }
            }
        },
        ConfettiView { anchors.fill: parent }
    ]

    onEntered: {
        if (!reduceMotion) ribbonDrop.start()
        MascotSounds.play("achievementUnlock")
    }
    SequentialAnimation {
        id: ribbonDrop
        PauseAnimation { duration: 100 }
        SpringMotion { target: popup; property: "ribbonOffset"; to: 0; response: 0.6; dampingFraction: 0.62 }
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: ribbonText.implicitWidth + 48
        height: ribbonText.implicitHeight + 16
        radius: 6
        rotation: -4
        transform: Translate { y: popup.ribbonOffset }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: TravikColor.success }
            GradientStop { position: 1; color: TravikColor.infoBlue }
        }
        Text {
            id: ribbonText
            anchors.centerIn: parent
            text: "PERFECT DAY"
            textFormat: Text.PlainText
            font.family: TravikFont.family; font.pixelSize: 22; font.weight: Font.Black; font.letterSpacing: 6
            color: "black"
        }
    }
    MascotView {
        anchors.horizontalCenter: parent.horizontalCenter
        mood: "proud"
        size: 120
        autoplaySprite: true
        scale: popup.heroScale
    }
    Column {
        width: parent.width
        spacing: TravikSpacing.xs
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "All " + popup.cardsReviewed + " cards complete!"
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            width: parent.width - 48
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "You showed up for every one of them."
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }
    CelebrationButton { objectName: "perfectDayContinue"; text: "Continue"; onClicked: popup.dismissed() }
}
