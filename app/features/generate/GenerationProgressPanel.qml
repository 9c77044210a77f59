// A job on its way: its status, its steps, a line that says more the
// longer it takes, and Cancel.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

GlassPanel {
    id: progressPanel
    required property GenerateViewModel viewModel
    objectName: "generationProgress"
    tier: "light"
    implicitHeight: progressColumn.implicitHeight + 48
    ColumnLayout {
        id: progressColumn
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: TravikSpacing.sm
        Text {
            objectName: "generationStatusText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: progressPanel.viewModel.jobs.generationStatus
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        WorkingStepsView {
            Layout.alignment: Qt.AlignHCenter
            steps: progressPanel.viewModel.jobs.generationSteps
            activeIndex: progressPanel.viewModel.jobs.generationStep
        }
        WorkingStatusLine {
            Layout.fillWidth: true
            centered: true
            startedAt: progressPanel.viewModel.jobs.generationStartedAt
            tiers: [
                { after: 0.4, text: "Drafting cards from your source", isWarning: false },
                { after: 12, text: "Longer sources take a little more time", isWarning: false },
                { after: 40, text: "Still drafting — a whole document can take a minute or two", isWarning: false },
                { after: 120, text: "Taking longer than usual. You can cancel and try a smaller source.", isWarning: true }
            ]
        }
        GlassButton {
            objectName: "cancelGenerationButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Cancel"
            color: TravikColor.surfaceFillStrong
            onClicked: progressPanel.viewModel.jobs.cancelGeneration()
        }
    }
}
