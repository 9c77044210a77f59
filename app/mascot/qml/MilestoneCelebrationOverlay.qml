// A streak milestone: confetti, the celebrating mascot (or the seven-day
// cake scene), the title, the bonus gems credited for it, any streak
// freezes given away and the mascot's line.
import QtQuick
import Travik.UI
import Travik.Mascot

CelebrationPopup {
    id: popup
    property int milestone: 7
    property int bonusGems: 0
    readonly property string title: MascotCatalog.milestoneTitle(milestone)

    objectName: "milestoneOverlay"
    Accessible.role: Accessible.Dialog
    Accessible.name: "Milestone celebration: " + title + ". " + bonusGems + " bonus gems earned."
    decoration: ConfettiView { anchors.fill: parent }
    onEntered: MascotSounds.play("streakMilestone")

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: hero.item ? hero.item.width : 0
        height: hero.item ? hero.item.height : 0
        scale: popup.heroScale
        Loader {
            id: hero
            sourceComponent: popup.milestone === 7 ? flameScene : celebratingMascot
        }
    }
    Component { id: flameScene; Day7FlameScene { reduceMotion: popup.reduceMotion } }
    Component { id: celebratingMascot; MascotView { mood: "celebrating"; size: 120; autoplaySprite: true } }

    Text {
        objectName: "milestoneTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: popup.title
        textFormat: Text.PlainText
        font: TravikFont.largeTitleRounded
        color: TravikColor.textPrimary
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: TravikSpacing.xs
        SymbolIcon { name: "diamond.fill"; size: 20; color: TravikColor.warning; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "milestoneGems"
            text: "+" + popup.bonusGems + " gems"
            textFormat: Text.PlainText
            font: TravikFont.titleRounded
            color: TravikColor.warning
        }
    }
    Row {
        objectName: "milestoneFreezeRow"
        visible: MascotCatalog.milestoneFreezeGifts(popup.milestone) > 0
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, parent.width - 48)
        spacing: TravikSpacing.xs
        SymbolIcon { name: "snowflake"; size: 14; color: TravikColor.amberLight; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "milestoneFreezeLine"
            text: MascotCatalog.freezeGiftLine(popup.milestone)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
    }
    Text {
        objectName: "milestoneSubtitle"
        width: parent.width - 48
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: MascotCatalog.milestoneSubtitle(popup.milestone)
        textFormat: Text.PlainText
        font: TravikFont.body
        color: TravikColor.textSecondary
    }
    CelebrationButton { objectName: "milestoneContinue"; text: "Continue"; onClicked: popup.dismissed() }
}
