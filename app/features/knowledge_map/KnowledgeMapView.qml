import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.KnowledgeMap

// The knowledge map: the graph area (loading, error, empty, or the current
// display mode) under the control overlay. Picking a cluster opens its
// detail sheet; the sheet's browse actions come out as
// openInBrowserFilter(filter), a map BrowserSearchViewModel.applyBrowseFilter takes.
Item {
    id: view

    required property KnowledgeMapViewModel viewModel
    // The overlay host for the detail sheet; none leaves picks without a sheet.
    property var overlays: null
    property var detailSheet: null
    // The weak-spots report the owner already read (none: the map reads its own).
    property var sharedWeakSpots: null
    signal openInBrowserFilter(var filter)
    // The banner's way to set up an AI model; the screen opens the settings.
    signal aiProviderSettingsRequested()

    readonly property bool empty: !viewModel.hasNodes
    readonly property string graphState: viewModel.isLoading && empty ? "loading"
                                       : viewModel.error !== "" && empty ? "error"
                                       : empty ? "empty" : viewModel.displayMode

    objectName: "knowledgeMapView"

    Component.onCompleted: {
        viewModel.sharedWeakSpots = sharedWeakSpots
        viewModel.appear()
    }
    Component.onDestruction: if (detailSheet && overlays) overlays.close(detailSheet)

    // Opens the sheet (once) for a cluster; closing it in any way clears the detail.
    function selectCluster(key, label, uncategorized) {
        viewModel.openDetail(key, label, uncategorized)
        if (detailSheet || !overlays) return
        const sheet = overlays.openSheet(sheetComponent, { viewModel: viewModel })
        if (!sheet) return
        detailSheet = sheet
        sheet.openInBrowser.connect(function(filter) { view.openInBrowserFilter(filter) })
        sheet.closed.connect(function() {
            view.detailSheet = null
            view.viewModel.closeDetail()
        })
    }

    Component {
        id: sheetComponent
        ClusterDetailSheet {}
    }

    BusyIndicator {
        objectName: "knowledgeMapSpinner"
        anchors.centerIn: parent
        visible: view.graphState === "loading"
        running: visible
        palette.dark: TravikColor.accent
    }

    EmptyStateView {
        objectName: "knowledgeMapError"
        anchors.fill: parent
        visible: view.graphState === "error"
        icon: "exclamationmark.triangle"
        title: "Couldn't load the map"
        bodyText: view.viewModel.error
        mascotMood: "sad"
        primaryCTA: ({ label: "Try again", systemImage: "arrow.clockwise", action: function() { view.viewModel.load() } })
    }

    EmptyStateView {
        objectName: "knowledgeMapEmpty"
        anchors.fill: parent
        visible: view.graphState === "empty"
        icon: "circle.hexagongrid"
        title: "Nothing to map yet"
        bodyText: "Add some cards and start reviewing \u2014 the knowledge map fills in as you go."
        mascotMood: "encouraging"
    }

    Loader {
        anchors.fill: parent
        anchors.topMargin: view.graphState === "map" ? 52 + controls.headerHeight : 0
        anchors.bottomMargin: view.graphState === "map" ? 16 : 0
        active: ["map", "tree", "outline"].indexOf(view.graphState) >= 0
        sourceComponent: view.graphState === "tree" ? treeComponent
                       : view.graphState === "outline" ? outlineComponent : mapComponent
    }

    Component {
        id: mapComponent
        BubbleMap {
            viewModel: view.viewModel
            onClusterPicked: function(key, label, uncategorized) { view.selectCluster(key, label, uncategorized) }
        }
    }
    Component {
        id: treeComponent
        KnowledgeTreeGraph {
            viewModel: view.viewModel
            topInset: 16 + controls.headerHeight
            onClusterPicked: function(key, label, uncategorized) { view.selectCluster(key, label, uncategorized) }
        }
    }
    Component {
        id: outlineComponent
        KnowledgeOutline {
            viewModel: view.viewModel
            topInset: 16 + controls.headerHeight
            onClusterPicked: function(key, label, uncategorized) { view.selectCluster(key, label, uncategorized) }
        }
    }

    MapControls {
        id: controls
        anchors.fill: parent
        anchors.margins: TravikSpacing.lg
        viewModel: view.viewModel
        onAiProviderSettingsRequested: view.aiProviderSettingsRequested()
        opacity: view.empty ? 0 : 1
        enabled: !view.empty
        Accessible.ignored: view.empty
    }
}
