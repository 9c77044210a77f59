// The "occlusionEditor" route, opened as a sheet with { services, deckId }:
// makes image-occlusion cards for the deck. It closes itself once cards
// are created (also when a later one failed) and then emits created(count).
import QtQuick
import Travik.Shell
import Travik.Features.CardEditor

OcclusionEditorView {
    id: sheet

    required property AppServices services
    property string deckId: ""
    signal closeRequested()
    signal closed()
    signal created(int count)

    objectName: "occlusionEditorSheet"
    onCancelRequested: closeRequested()

    viewModel: OcclusionEditorViewModel {
        services: sheet.services
        deckId: sheet.deckId
        onFinished: function(count) {
            // Some cards made before one failed: the reason outlives the sheet.
            if (sheet.viewModel.error !== "") sheet.services.appState.showToast(sheet.viewModel.error, "warning")
            sheet.closeRequested()
            sheet.created(count)
        }
    }
}
