// Generate (from the newest source), why it is dimmed, and a batch over
// every source once there are two or more.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: actions
    required property SourcesViewModel sources
    required property GenerationJobsViewModel jobs

    spacing: TravikSpacing.xl

    LiquidButton {
        objectName: "generateButton"
        Layout.alignment: Qt.AlignHCenter
        variant: "primary"
        systemImage: "sparkles"
        text: "Generate Cards"
        enabled: actions.sources.documentCount > 0 && !actions.jobs.isGenerating
        opacity: enabled ? 1 : 0.5
        Accessible.description: enabled ? "Drafts cards from your uploaded sources" : "Add a source first"
        onClicked: actions.jobs.generateCards()
    }
    // Why the button is dimmed, for everyone to read.
    Text {
        objectName: "generateButtonReason"
        Layout.alignment: Qt.AlignHCenter
        visible: actions.sources.documentCount === 0 && !actions.jobs.isGenerating
        text: "Add a source first"
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
    GlassPanel {
        Layout.fillWidth: true
        visible: actions.sources.documentCount >= 2
        tier: "light"
        implicitHeight: batchButton.implicitHeight
        opacity: batchButton.enabled ? 1 : 0.5
        ScaleButton {
            id: batchButton
            objectName: "batchGenerateButton"
            anchors.left: parent.left
            anchors.right: parent.right
            enabled: !actions.jobs.isGenerating
            text: "Batch generate all " + actions.sources.documentCount + " sources"
            Accessible.description: "Generates cards from every uploaded source in one job"
            onClicked: actions.jobs.generateBatch()
            contentItem: RowLayout {
                spacing: TravikSpacing.sm
                TrBrainIconChip { Layout.leftMargin: TravikSpacing.lg; Layout.topMargin: TravikSpacing.sm; Layout.bottomMargin: TravikSpacing.sm; systemName: "square.stack.3d.up"; tint: TravikColor.infoBlue }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.xxs
                    Text { Layout.fillWidth: true; text: batchButton.text; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                    Text { Layout.fillWidth: true; text: "One job across every uploaded source"; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.footnote; color: TravikColor.textTertiary }
                }
            }
        }
    }
}
