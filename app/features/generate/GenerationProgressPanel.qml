// A job on its way: the thinking mascot, the job's steps, a line that says
// more the longer it takes (with the time from 3 s), and Cancel.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Generate

GlassPanel {
    id: progressPanel
    required property GenerationJobsViewModel viewModel
    objectName: "generationProgress"
    tier: "light"
    implicitHeight: progressColumn.implicitHeight + 2 * TravikSpacing.xl
    ColumnLayout {
        id: progressColumn
        anchors.centerIn: parent
        width: parent.width - 2 * TravikSpacing.xl
        spacing: TravikSpacing.sm
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 40
            implicitHeight: 44
            MascotView {
                objectName: "generationMascot"
                anchors.centerIn: parent
                mood: "thinking"
                size: 40
                autoplaySprite: false
                showDialogue: false
            }
        }
        WorkingStepsView {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 320
            steps: progressPanel.viewModel.generationSteps
            activeIndex: progressPanel.viewModel.generationStep
        }
        WorkingStatusLine {
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.lg
            Layout.rightMargin: TravikSpacing.lg
            centered: true
            showElapsedAfter: 3
            startedAt: progressPanel.viewModel.generationStartedAt
            tiers: [
                { after: 0.4, text: "Drafting cards from your source", isWarning: false },
                { after: 12, text: "Longer sources take a little more time", isWarning: false },
                { after: 40, text: "Still drafting — a whole document can take a minute or two", isWarning: false },
                { after: 120, text: "Taking longer than usual. You can cancel and try a smaller source.", isWarning: true }
            ]
        }
        ScaleButton {
            objectName: "cancelGenerationButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: TravikSpacing.xs
            text: "Cancel"
            contentItem: Text {
                text: "Cancel"
                textFormat: Text.PlainText
                font: TravikFont.captionBold
                color: TravikColor.textSecondary
            }
            onClicked: progressPanel.viewModel.cancelGeneration()
        }
    }
}
