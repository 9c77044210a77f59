// The Insights tab's root: the statistics page, with the ways to the card
// browser and, when that screen is part of the build, the knowledge map in
// its header.
import QtQuick
import Travik.UI
import Travik.Features.Insights
import Travik.Shell
import Travik.Features.Explanations

StatsView {
    id: screen

    required property AppServices services
    property var navigation: null
    readonly property string title: "Insights"

    objectName: "insightsScreen"
    appState: services.appState
    overlays: navigation ? navigation.overlays : null
    viewModel: StatsViewModel { services: screen.services }
    header: Component { InsightsLinks { navigation: screen.navigation; catalog: screen.services.catalog } }
    struggling: Component {
        StrugglingSection {
            services: screen.services
            overlays: screen.overlays
            viewModel: WeakSpotsViewModel { services: screen.services; Component.onCompleted: load() }
            onSeeAllRequested: if (screen.navigation) screen.navigation.push("weakSpots")
        }
    }
    onOpenCard: (cardId) => { if (screen.navigation) screen.navigation.push("browser", { cardIds: [cardId] }) }
}
