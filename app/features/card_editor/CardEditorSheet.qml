// The "cardEditor" route, opened as a sheet:
//   { services, cardId: "<id>" } edits that card;
//   { services, deckId: "<id>" } adds cards to that deck.
// It closes itself after a successful save (not after a rapid add, which
// stays for the next card) and then emits saved(cardId). A failed save
// keeps the sheet open with everything typed and the error shown.
import QtQuick
import Travik.Shell
import Travik.Features.CardEditor

CardEditorView {
    id: sheet

    required property AppServices services
    property string cardId: ""
    property string deckId: ""
    signal closeRequested()
    // The sheet went (the overlay host calls this).
    signal closed()
    signal saved(string cardId)

    objectName: "cardEditorSheet"
    onCancelRequested: closeRequested()

    viewModel: CardEditorViewModel {
        services: sheet.services
        deckId: sheet.deckId
        cardId: sheet.cardId
        onSaved: function(cardId, keepOpen) {
            if (!keepOpen) sheet.closeRequested()
            sheet.saved(cardId)
        }
    }
    Component.onCompleted: viewModel.load()
}
