// The hero panel: the mascot, the greeting and what to do next, Study Now
// and the daily-goal ring, all recomputed from the latest load and the
// stored daily goal.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Dashboard
import Travik.Mascot

GlassPanel {
    id: hero

    required property DashboardViewModel viewModel
    // The application's mascot model (mood, line, what it wears); without
    // one the mascot follows the daily goal.
    property var mascotModel: null
    property bool compact: false
    signal studyRequested()

    readonly property bool canStudy: viewModel.totalDue > 0 && viewModel.nextStudyDeckId !== ""

    tier: "medium"
    implicitHeight: content.implicitHeight + 32 + (prompt.visible ? prompt.implicitHeight + 17 : 0)
    objectName: "heroPanel"

    Row {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.lg

        MascotView {
            id: mascot
            objectName: "heroMascot"
            size: hero.compact ? 88 : 104
            mood: hero.mascotModel ? hero.mascotModel.mood : (hero.viewModel.dailyGoalMet ? "celebrating" : "happy")
            showDialogue: hero.mascotModel !== null && hero.mascotModel.dialogue !== ""
            dialogue: hero.mascotModel ? hero.mascotModel.dialogue : ""
            equippedAccessories: hero.mascotModel ? hero.mascotModel.equippedAccessories : []
            showMoodOverlay: true
            interactionLevel: "full"
        }

        Column {
            width: content.width - mascot.width - ring.width - 2 * content.spacing
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "heroHeadline"
                width: parent.width
                text: hero.viewModel.heroHeadline
                wrapMode: Text.Wrap
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "heroSubtitle"
                width: parent.width
                text: hero.viewModel.heroSubtitle
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            Item { width: 1; height: 4 }
            LiquidButton {
                objectName: "studyNowButton"
                visible: hero.canStudy
                variant: "primary"
                text: "Study Now"
                systemImage: "play.circle.fill"
                onClicked: hero.studyRequested()
            }
        }

        DailyGoalRing {
            id: ring
            anchors.verticalCenter: parent.verticalCenter
            studied: hero.viewModel.studiedToday
            target: hero.viewModel.dailyGoalTarget
            met: hero.viewModel.dailyGoalMet
            onTargetChosen: function(cards) { hero.viewModel.dailyGoalTarget = cards }
        }
    }

    // Once the goal is met on a streak: the desktop widget keeps it in view.
    Column {
        id: prompt
        objectName: "widgetPrompt"
        visible: hero.viewModel.showsWidgetPrompt
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.sm
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(TravikColor.textMuted.r, TravikColor.textMuted.g, TravikColor.textMuted.b, 0.15)
        }
        Row {
            width: parent.width
            spacing: TravikSpacing.sm
            SymbolIcon {
                id: promptIcon
                anchors.verticalCenter: parent.verticalCenter
                name: "rectangle.stack.fill"
                size: 18
                color: TravikColor.accent
            }
            Column {
                width: parent.width - promptIcon.width - gotIt.width - 24
                spacing: TravikSpacing.xxs
                Text {
                    width: parent.width
                    text: "Keep the streak on your desktop"
                    font: TravikFont.bodySemibold
                    color: TravikColor.textPrimary
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Open \u201CTravik Widgets\u201D from your applications menu and add one \u2014 your streak and due count, always in view."
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
            }
            KeyboardButton {
                id: gotIt
                objectName: "widgetPromptDone"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: hero.viewModel.widgetPromptDone = true
                contentItem: Text { text: "Got it"; font: TravikFont.bodySemibold; color: TravikColor.accent }
                background: Item {}
            }
        }
    }
}
