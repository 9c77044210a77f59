// The four ways to add decks, as one pop-up menu. The floating button of
// the single column lists "New Folder" before "Create Deck"; the deck
// column's header the other way round (floatingOrder). Each entry only
// reports the choice; the screen opens the importer or sheet.
import QtQuick
import Travik.UI

TravikMenu {
    id: menu

    property bool floatingOrder: false
    signal importFileChosen()
    signal importCodeChosen()
    // "deck" or "folder".
    signal createChosen(string kind)

    readonly property var entries: {
        const file = { title: "Import File", name: "importFile", run: function() { menu.importFileChosen() } }
        const code = { title: "Import from Share Code", name: "importCode", run: function() { menu.importCodeChosen() } }
        const folder = { title: "New Folder", name: "newFolder", run: function() { menu.createChosen("folder") } }
        const deck = { title: "Create Deck", name: "createDeck", run: function() { menu.createChosen("deck") } }
        return floatingOrder ? [file, code, folder, deck] : [file, code, deck, folder]
    }

    Repeater {
        model: menu.entries
        TravikMenuItem {
            required property var modelData
            objectName: "menu_" + modelData.name
            text: modelData.title
            onTriggered: modelData.run()
        }
    }
}
