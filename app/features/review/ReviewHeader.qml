// The review screen's header: close, the card's state and type, its flag,
// the card timer, the music mute (while music is on), deep focus, the
// actions menu, the progress count and the explain button.
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.Review

RowLayout {
    id: header

    // The session's parts the header shows, and the two settings of the
    // session it follows: the learner's card timer and the life-drain mode.
    required property ReviewSessionCard card
    required property ReviewSessionFeedback feedback
    required property ReviewSessionSummary summary
    required property bool showTimer
    required property bool lifeDrainMode
    readonly property var current: card.currentCard
    signal closeRequested()
    signal actionsRequested(Item anchor)
    signal explainRequested()

    spacing: TravikSpacing.sm

    LiquidIconButton {
        objectName: "closeButton"
        systemImage: "xmark"
        Layout.preferredWidth: 44
        Layout.preferredHeight: 44
        Accessible.name: qsTr("End session")
        onClicked: header.closeRequested()
    }
    Badge {
        objectName: "stateBadge"
        readonly property string cardState: header.current.cardState || "new"
        text: ({ "new": qsTr("New"), learning: qsTr("Learning"), review: qsTr("Review"),
                 relearning: qsTr("Relearning") })[cardState]
        fill: cardState === "new" ? TravikColor.indigoLight
                                  : cardState === "review" ? TravikColor.emerald : TravikColor.amber
        Accessible.name: qsTr("Card state: ") + text
    }
    Rectangle {
        objectName: "typeBadge"
        implicitWidth: typeText.implicitWidth + 8
        implicitHeight: typeText.implicitHeight + 4
        radius: TravikRadius.xs
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(TravikColor.textTertiary.r, TravikColor.textTertiary.g, TravikColor.textTertiary.b, 0.4)
        Accessible.role: Accessible.StaticText
        Accessible.name: header.current.cardType === "cloze" ? qsTr("Card type: cloze") : qsTr("Card type: basic")
        Text {
            id: typeText
            anchors.centerIn: parent
            text: header.current.cardType === "cloze" ? "CLOZE" : "BASIC"
            textFormat: Text.PlainText
            font.family: TravikFont.captionBold.family
            font.pixelSize: TravikFont.captionBold.pixelSize
            font.weight: Font.Bold
            font.letterSpacing: 1
            color: TravikColor.textTertiary
        }
    }
    Row {
        objectName: "flagMark"
        visible: (header.current.flag || 0) !== 0
        spacing: TravikSpacing.xs
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            radius: 2
            color: TravikColor[ReviewTextCatalog.flagColorRole(header.current.flag || 0)]
        }
        Text {
            text: qsTr("Flagged ") + ReviewTextCatalog.flagName(header.current.flag || 0)
            textFormat: Text.PlainText
            font: TravikFont.caption2Semibold
            color: TravikColor.textSecondary
        }
    }
    Item { Layout.fillWidth: true }
    Text {
        id: timer
        objectName: "cardTimer"
        property int seconds: 0
        visible: header.showTimer && !header.lifeDrainMode
        text: header.card.cardStartedAt.getTime ? ReviewTextCatalog.clock(seconds) : ""
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textTertiary
        Accessible.name: text === "" ? "" : qsTr("Time on card: ") + seconds + qsTr(" seconds")
        Timer {
            interval: 1000
            repeat: true
            triggeredOnStart: true
            running: timer.visible
            onTriggered: {
                const started = header.card.cardStartedAt
                timer.seconds = isNaN(started.getTime()) ? 0 : Math.max(0, Math.floor((TravikClock.now().getTime() - started.getTime()) / 1000))
            }
        }
    }
    LiquidIconButton {
        objectName: "musicMuteButton"
        visible: header.feedback.musicEnabled
        readonly property string label: header.feedback.musicMuted ? qsTr("Unmute music") : qsTr("Mute music")
        systemImage: header.feedback.musicMuted ? "speaker.slash.fill" : "speaker.wave.2.fill"
        opacity: header.feedback.musicMuted ? 0.6 : 1
        Layout.preferredWidth: 44
        Layout.preferredHeight: 44
        Accessible.name: label
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: label
        onClicked: {
            TravikHaptics.perform("alignment")
            header.feedback.toggleMusicMute()
        }
    }
    LiquidIconButton {
        objectName: "deepFocusButton"
        visible: !header.lifeDrainMode
        readonly property bool focusOn: header.feedback.quietSession
        systemImage: focusOn ? "moon.fill" : "moon"
        iconColor: focusOn ? TravikColor.accent : TravikColor.textPrimary
        Layout.preferredWidth: 44
        Layout.preferredHeight: 44
        Accessible.name: focusOn ? qsTr("Deep focus on — mascot silenced") : qsTr("Deep focus off")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: focusOn ? qsTr("Deep focus on — mascot and celebration beats silenced")
                         : qsTr("Deep focus: silence mascot and celebration beats this session")
        onClicked: header.feedback.quietSession = !header.feedback.quietSession
    }
    LiquidIconButton {
        id: actions
        objectName: "actionsButton"
        systemImage: "ellipsis.circle"
        Layout.preferredWidth: 44
        Layout.preferredHeight: 44
        Accessible.name: qsTr("Card actions")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: qsTr("Card actions: edit, speak, flag, suspend")
        onClicked: header.actionsRequested(actions)
    }
    Row {
        spacing: TravikSpacing.xxs
        Accessible.name: qsTr("Progress: ") + header.summary.reviewedCount + qsTr(" of ") + header.card.cardCount
        Text {
            objectName: "reviewedCount"
            text: String(header.summary.reviewedCount)
            textFormat: Text.PlainText
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        Text {
            anchors.baseline: parent.children[0].baseline
            text: "/" + header.card.cardCount
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }

    LiquidIconButton {
        objectName: "explainButton"
        systemImage: "lightbulb"
        Layout.preferredWidth: 44
        Layout.preferredHeight: 44
        Accessible.name: qsTr("Explain this card")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: qsTr("Explain this card")
        onClicked: header.explainRequested()
    }

    component Badge: Rectangle {
        property alias text: label.text
        property color fill: TravikColor.indigoLight
        implicitWidth: label.implicitWidth + 16
        implicitHeight: label.implicitHeight + 8
        radius: height / 2
        color: fill
        Text {
            id: label
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font: TravikFont.captionBold
            color: TravikColor.white
        }
    }
}
