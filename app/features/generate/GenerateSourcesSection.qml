// The sources added so far: the knowledge base they make and their list,
// each with its delete button.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: sources
    required property SourcesViewModel viewModel

    visible: sources.viewModel.documentCount > 0
    spacing: TravikSpacing.sm
    TrBrainSectionLabel { Layout.fillWidth: true; text: "SOURCES" }
    KnowledgeBaseCard {
        Layout.fillWidth: true
        tierName: sources.viewModel.knowledgeTier
        progress: sources.viewModel.knowledgeProgress
        summary: sources.viewModel.knowledgeSummary
    }
    DocumentListView {
        Layout.fillWidth: true
        documents: sources.viewModel.documents
        onDeleteRequested: id => sources.viewModel.deleteDocument(id)
    }
}
