import QtQuick
import Travik.Shell
import Travik.Features.Browser

// The "browser" route: navigation.push("browser", { cardIds: [...] }). Handed
// cards stay a visible filter until the user changes the search or filters.
BrowserView {
    id: screen

    required services
    property var cardIds: undefined

    viewModel: BrowserViewModel { services: screen.services }

    Component.onCompleted: {
        if (cardIds !== undefined && cardIds !== null) viewModel.applyBrowseFilter({ cardIds: cardIds })
        else viewModel.load()
        viewModel.loadTagsIfNeeded()
        viewModel.loadKbStatusIfNeeded()
    }
}
