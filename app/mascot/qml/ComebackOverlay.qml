// The learner is back after days away: the mascot starts out pleading,
// cheers up, and invites one review. No sound.
import QtQuick
import Travik.UI
import Travik.Mascot

CelebrationPopup {
    id: popup
    property int daysAway: 3
    property string moodPhase: reduceMotion ? "happy" : "pleading"
    readonly property string message: MascotCatalog.comebackMessage(daysAway)
    signal resumed()

    objectName: "comebackOverlay"
    Accessible.role: Accessible.Dialog
    Accessible.name: "Welcome back. You were away " + daysAway + " days."

    onEntered: if (!reduceMotion) cheerUp.start()
    SequentialAnimation {
        id: cheerUp
        PauseAnimation { duration: 1400 }
        ScriptAction { script: popup.moodPhase = "encouraging" }
        PauseAnimation { duration: 1200 }
        ScriptAction { script: popup.moodPhase = "happy" }
    }

    MascotView {
        anchors.horizontalCenter: parent.horizontalCenter
        mood: popup.moodPhase
        size: 130
        autoplaySprite: true
        scale: popup.heroScale
    }
    Text {
        objectName: "comebackMessage"
        width: parent.width - 48
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: popup.message
        textFormat: Text.PlainText
        font: TravikFont.largeTitleRounded
        color: TravikColor.textPrimary
    }
    Text {
        width: parent.width - 48
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Let's get back on track — just one card to start."
        textFormat: Text.PlainText
        font: TravikFont.body
        color: TravikColor.textSecondary
    }
    Column {
        width: parent.width
        spacing: TravikSpacing.sm
        CelebrationButton { objectName: "comebackResume"; text: "Review one card"; onClicked: popup.resumed() }
        PrimaryCtaButton {
            objectName: "comebackLater"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Maybe later"
            contentItem: Text { text: "Maybe later"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textSecondary }
            onClicked: popup.dismissed()
        }
    }
}
