// The "cardEditor" route, opened as a sheet:
//   { services, cardId: "<id>" } edits that card;
//   { services, deckId: "<id>" } adds cards to that deck.
// It closes itself after a successful save (not after a rapid add, which
// stays for the next card) and then emits saved(cardId). A failed save
// keeps the sheet open with everything typed and the error shown.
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
    signal closeRequested()
    // The sheet went (the overlay host calls this).
    signal closed()
    signal saved(string cardId)

    implicitWidth: 880
    implicitHeight: 760
    objectName: "cardEditorSheet"

    CardEditorView {
        id: editor
        anchors.fill: parent
        visible: !sheet.showsOcclusion
        focus: !sheet.showsOcclusion
        onCancelRequested: sheet.closeRequested()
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
