// The hero panel: the mascot, the greeting and what to do next, Study Now
// and the daily-goal ring, all recomputed from the latest load and the
// stored daily goal.
import QtQuick
import Travik.UI

GlassPanel {
    id: hero

    required property var viewModel
    property bool compact: false
    signal studyRequested()

    readonly property bool canStudy: viewModel.totalDue > 0 && viewModel.nextStudyDeckId !== ""
    // Re-read whenever the numbers or the goal change.
    readonly property var texts: {
        viewModel.studiedToday; viewModel.totalDue; viewModel.totalNew; viewModel.streak; viewModel.dailyGoalTarget
        return { headline: viewModel.heroHeadline(), subtitle: viewModel.heroSubtitle(), met: viewModel.dailyGoalMet() }
    }

    tier: "medium"
    implicitHeight: content.implicitHeight + 32
    objectName: "heroPanel"

    Row {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Loader {
            id: mascot
            width: hero.compact ? 88 : 104
            height: width
            source: "qrc:/travik/shell/MascotView.qml"
            onLoaded: {
                item.size = Qt.binding(function() { return mascot.width })
                item.mood = Qt.binding(function() { return hero.texts.met ? "celebrating" : "happy" })
            }
        }

        Column {
            width: content.width - mascot.width - ring.width - 2 * content.spacing
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "heroHeadline"
                width: parent.width
                text: hero.texts.headline
                wrapMode: Text.Wrap
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "heroSubtitle"
                width: parent.width
                text: hero.texts.subtitle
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
            met: hero.texts.met
            onTargetChosen: function(cards) { hero.viewModel.dailyGoalTarget = cards }
        }
    }
}
