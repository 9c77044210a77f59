// The "generate" route, also the tutor tab's Generate sub-tab (and a
// deck's "Generate with AI"): the tab loads the documents, then the decks,
// each time it shows the screen.
import QtQuick
import Travik.Shell
import Travik.Features.Generate

GenerateView {
    id: screen
    required property AppServices services
    // The deck the drafts go to at first (a deck's own "Generate with AI");
    // empty: the first deck, as the tab chooses.
    property string deckId: ""
    readonly property string title: "Generate"
    objectName: "generateScreen"
    appServices: screen.services
    viewModel: GenerateViewModel { services: screen.services; selectedDeckId: screen.deckId }
}
