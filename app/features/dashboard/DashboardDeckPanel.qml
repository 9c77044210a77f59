// The deck list on its glass panel. Folding a folder is the view model's;
// the rest of the learner's choices are reported.
//
//   viewModel  the screen's DashboardViewModel (its rows and count texts)
//   compact    the compact rows
import QtQuick
import Travik.UI
import Travik.Features.Dashboard

GlassPanel {
    id: panel

    required property DashboardViewModel viewModel
    property bool compact: false

    signal studyRequested(string deckId)
    signal deckSelected(string deckId)
    signal deleteRequested(var deck)
    signal shareRequested(var deck)
    signal folderRequested()
    signal moveRequested(var deck)
    signal deckDropped(string draggedId, string targetId)

    tier: "light"
    implicitHeight: deckList.implicitHeight
    clip: true
    DeckList {
        id: deckList
        width: panel.width
        rows: panel.viewModel.deckRows
        compact: panel.compact
        formatter: panel.viewModel
        onToggleCollapse: function(id) { panel.viewModel.toggleCollapsed(id) }
        onStudy: function(id) { panel.studyRequested(id) }
        onSelected: function(id) { panel.deckSelected(id) }
        onDeleteRequested: function(deck) { panel.deleteRequested(deck) }
        onShare: function(deck) { panel.shareRequested(deck) }
        onNewFolder: panel.folderRequested()
        onMoveRequested: function(deck) { panel.moveRequested(deck) }
        onDropped: function(dragged, target) { panel.deckDropped(dragged, target) }
    }
}
