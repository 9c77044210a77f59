import QtQuick
import Travik.Shell
import Travik.Features.Browser

// The "browser" route: navigation.push("browser", { cardIds: [...] }), or
// with a hand-off filter, navigation.push("browser", { filter: { topic } })
// (any map BrowserSearchViewModel.applyBrowseFilter takes). Handed cards stay a
// visible filter until the user changes the search or filters.
BrowserView {
    id: screen

    required services
    property var cardIds: undefined
    property var filter: undefined

    viewModel: BrowserViewModel { services: screen.services }

    Component.onCompleted: {
        if (filter !== undefined && filter !== null) viewModel.search.applyBrowseFilter(filter)
        else if (cardIds !== undefined && cardIds !== null) viewModel.search.applyBrowseFilter({ cardIds: cardIds })
        else viewModel.search.load()
        viewModel.lookups.loadTagsIfNeeded()
        viewModel.lookups.loadKbStatusIfNeeded()
    }
}
