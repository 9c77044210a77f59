// The learner reached a new level: the proud mascot turns celebrating, the
// level number pops, gems rain. Shows the gems collected since the last
// level (what earned this one); it credits none, so it says no "+".
import QtQuick
import Travik.UI
import Travik.Mascot

CelebrationPopup {
    id: popup
    property int newLevel: 1
    property int bonusGems: 0
    property string moodPhase: reduceMotion ? "celebrating" : "proud"
    property real levelScale: reduceMotion ? 1 : 0.6

    objectName: "levelUpOverlay"
    Accessible.role: Accessible.Dialog
    Accessible.name: "Level up. You are now level " + newLevel + ". " + bonusGems + " gems collected."
    decoration: GemRain { anchors.fill: parent; particleCount: 24 }

    onEntered: {
        if (!reduceMotion) { levelPop.start(); moodLater.start() }
        MascotSounds.play("achievementUnlock")
    }
    SequentialAnimation {
        id: levelPop
        PauseAnimation { duration: 150 }
        SpringMotion { target: popup; property: "levelScale"; to: 1; response: 0.55; dampingFraction: 0.55 }
    }
    Timer { id: moodLater; interval: 800; onTriggered: popup.moodPhase = "celebrating" }

    MascotView {
        anchors.horizontalCenter: parent.horizontalCenter
        mood: popup.moodPhase
        size: 130
        autoplaySprite: true
        scale: popup.heroScale
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: TravikSpacing.xs
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "LEVEL UP"
            textFormat: Text.PlainText
            font.family: TravikFont.family; font.pixelSize: 12; font.bold: true; font.letterSpacing: 4
            color: TravikColor.goldBright
        }
        Text {
            objectName: "levelNumber"
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(popup.newLevel)
            textFormat: Text.PlainText
            font.family: TravikFont.family; font.pixelSize: 96; font.weight: Font.Black
            color: TravikColor.goldBright
            scale: popup.levelScale
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: TravikSpacing.xs
        SymbolIcon { name: "diamond.fill"; size: 24; color: TravikColor.warning; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "levelUpGems"
            text: popup.bonusGems + " gems collected"
            textFormat: Text.PlainText
            font: TravikFont.largeTitleRounded
            color: TravikColor.warning
        }
    }
    CelebrationButton { objectName: "levelUpAwesome"; text: "Awesome!"; onClicked: popup.dismissed() }
}
