// The deck list on its glass panel, reporting the learner's choices
// through the view's signals.
//
//   view  the DashboardView
import QtQuick
import Travik.UI

GlassPanel {
    id: panel

    required property Item view
    property bool compact: false

    tier: "light"
    implicitHeight: deckList.implicitHeight
    clip: true
    DeckList {
        id: deckList
        width: panel.width
        rows: panel.view.viewModel.deckRows
        compact: panel.compact
        formatter: panel.view.viewModel
        onToggleCollapse: function(id) { panel.view.viewModel.toggleCollapsed(id) }
        onStudy: function(id) { panel.view.studyRequested(id) }
        onSelected: function(id) { panel.view.deckSelected(id) }
        onDeleteRequested: function(deck) { panel.view.deleteRequested(deck) }
        onShare: function(deck) { panel.view.shareRequested(deck) }
        onNewFolder: panel.view.createRequested("folder")
        onMoveRequested: function(deck) { panel.view.moveRequested(deck) }
        onDropped: function(dragged, target) { panel.view.deckDropped(dragged, target) }
    }
}
