// The "cardEditor" route, opened as a sheet:
//   { services, cardId: "<id>" } edits that card;
//   { services, deckId: "<id>" } adds cards to that deck.
// It closes itself after a successful save (not after a rapid add, which
// stays for the next card) and then emits saved(cardId). A failed save
// keeps the sheet open with everything typed and the error shown. Closing
// it otherwise (Cancel, Ctrl+W, Escape) while it holds unsaved changes
// asks first, in a dialog of the overlay host (`overlays`, which the host
// fills in); without a host it closes at once.
// Image-occlusion cards, new or edited, are made in the occlusion editor,
// which takes the sheet's place (saved then carries the edited card's id,
// or for new occlusion cards the id of the first one, that of box 1; all
// of them are in the occlusion model's createdCardIds).
import QtQuick
import Travik.Shell
import Travik.Features.CardEditor

FocusScope {
    id: sheet

    required property AppServices services
    property string cardId: ""
    property string deckId: ""
    property alias viewModel: editor.viewModel
    property alias webEditors: editor.webEditors
    property alias previews: editor.previews
    // The occlusion editor's model while it is shown, else null.
    readonly property var occlusionModel: occlusionLoader.item ? occlusionLoader.item.viewModel : null
    property bool occlusionChosen: false
    readonly property bool showsOcclusion: occlusionChosen || (editor.viewModel.loaded && editor.viewModel.isOcclusionCard)
    // The overlay host, for the dialog that asks before unsaved changes go.
    property var overlays: null
    // That dialog while it is open.
    property var discardDialog: null
    signal closeRequested()
    // The sheet went (the overlay host calls this).
    signal closed()
    signal saved(string cardId)

    implicitWidth: 880
    implicitHeight: 760
    objectName: "cardEditorSheet"

    // The user asked to close the sheet without saving.
    function requestClose() {
        if (discardDialog) return
        if (!holdsUnsavedChanges()) {
            closeRequested()
            return
        }
        if (!askToDiscard(function() { sheet.closeRequested() })) closeRequested()
    }
    // Quitting the application (Ctrl+Q) asks the same question while the
    // card has unsaved changes; "Discard Changes" then runs `quit`. True
    // when the question stands (asked now or already open).
    function confirmQuit(quit) {
        if (discardDialog) return true
        if (!holdsUnsavedChanges()) return false
        return askToDiscard(function() {
            sheet.closeRequested()
            quit()
        })
    }
    function holdsUnsavedChanges() {
        return !showsOcclusion && editor.viewModel.hasUnsavedChanges() && overlays !== null
    }
    function askToDiscard(discard) {
        discardDialog = overlays.showDialog({
            title: "Discard unsaved changes?",
            message: "Your changes to this card have not been saved.",
            actions: [
                { title: "Discard Changes", role: "destructive", action: discard },
                { title: "Keep Editing", role: "cancel" }
            ]
        })
        if (discardDialog) discardDialog.closed.connect(function() { sheet.discardDialog = null })
        return discardDialog !== null
    }
    // The sheet going another way (a save) takes its open dialog along.
    onClosed: if (discardDialog) overlays.close(discardDialog)

    CardEditorView {
        id: editor
        anchors.fill: parent
        visible: !sheet.showsOcclusion
        focus: !sheet.showsOcclusion
        shortcutsEnabled: sheet.discardDialog === null
        onCancelRequested: sheet.requestClose()
        onOcclusionRequested: sheet.occlusionChosen = true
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

    Loader {
        id: occlusionLoader
        anchors.fill: parent
        active: sheet.showsOcclusion
        focus: sheet.showsOcclusion
        sourceComponent: OcclusionEditorView {
            onCancelRequested: sheet.closeRequested()
            viewModel: OcclusionEditorViewModel {
                services: sheet.services
                deckId: sheet.deckId
                onFinished: function(count) {
                    sheet.closeRequested()
                    sheet.saved(sheet.cardId !== "" ? sheet.cardId : createdCardIds[0])
                }
            }
        }
        onLoaded: {
            if (sheet.cardId !== "") item.viewModel.openCard(sheet.cardId, editor.viewModel.front)
            item.forceActiveFocus()
        }
    }
}
