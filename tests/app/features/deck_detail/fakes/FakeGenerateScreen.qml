// Stands in for the "generate" route: keeps the deck it was pushed with and
// counts the loads asked of its view model.
import QtQuick

Item {
    required property var services
    property string deckId: ""
    property QtObject viewModel: QtObject {
        property int documentLoads: 0
        property int deckLoads: 0
        function loadDocuments() { ++documentLoads }
        function loadDecks() { ++deckLoads }
    }

    objectName: "fakeGenerateScreen"
}
