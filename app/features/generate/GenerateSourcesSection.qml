// The sources added so far: the knowledge base they make and their list,
// each with its delete button.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: sources
    required property GenerateViewModel viewModel

    visible: sources.viewModel.sources.documentCount > 0
    spacing: TravikSpacing.sm
    TrBrainSectionLabel { Layout.fillWidth: true; text: "SOURCES" }
    KnowledgeBaseCard {
        Layout.fillWidth: true
        tierName: sources.viewModel.sources.knowledgeTier
        progress: sources.viewModel.sources.knowledgeProgress
        summary: sources.viewModel.sources.knowledgeSummary
    }
    DocumentListView {
        Layout.fillWidth: true
        documents: sources.viewModel.sources.documents
        onDeleteRequested: id => sources.viewModel.sources.deleteDocument(id)
    }
}
