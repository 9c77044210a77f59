import QtQuick
import Travik.Shell
import Travik.Features.KnowledgeMap

// The "knowledgeMap" route: the map of the user's topics or decks. Its
// browse actions open the card browser filtered to the cluster.
KnowledgeMapView {
    id: screen

    required property AppServices services
    property var navigation: null
    readonly property string title: "Knowledge Map"

    overlays: navigation ? navigation.overlays : null
    viewModel: KnowledgeMapViewModel { services: screen.services }
    onOpenInBrowserFilter: function(filter) {
        if (screen.navigation) screen.navigation.push("browser", { filter: filter })
    }
    onAiProviderSettingsRequested: if (screen.navigation) screen.navigation.push("aiProviderSettings")
}
