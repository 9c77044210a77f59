// The "deckDetail" route: one deck's screen, pushed with { deckId } (and
// optionally the deck's name, shown until the deck's numbers arrive).
import QtQuick
import Travik.Shell
import Travik.Features.DeckDetail

DeckDetailView {
    id: screen

    required property string deckId
    property string deckName: ""

    viewModel: DeckDetailViewModel {
        services: screen.services
        deckId: screen.deckId
        deckName: screen.deckName
    }
}
