import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.KnowledgeMap

// The tree mode: a root chip ("Topics" or "Decks") with the top level in a
// column to its right and every open branch's children further right,
// joined by curved connectors. Scrolls both ways. The root starts open.
Flickable {
    id: tree

    required property KnowledgeMapViewModel viewModel
    property real topInset: 52
    signal clusterPicked(string key, string label, bool uncategorized)

    objectName: "knowledgeTree"
    clip: true
    contentWidth: root.width + 32
    contentHeight: root.height + topInset + 16
    boundsBehavior: Flickable.StopAtBounds
    Accessible.name: "Knowledge tree"
    ScrollBar.vertical: TravikScrollBar {}
    ScrollBar.horizontal: TravikScrollBar {}

    TreeBranch {
        id: root
        x: 16
        y: tree.topInset
        viewModel: tree.viewModel
        node: null
        branchId: "\u2022root"
        name: tree.viewModel.rootTitle
        childNodes: tree.viewModel.treeNodes
        depth: 0
        onPicked: function(key, label, uncategorized) { tree.clusterPicked(key, label, uncategorized) }
    }
}
