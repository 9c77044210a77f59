// Stands in for the "cardEditor" sheet: keeps what it was opened with and,
// when the test asks, closes itself and reports a save the way the real
// sheet does.
import QtQuick

FocusScope {
    id: editor

    property var services: null
    property string deckId: ""
    property string cardId: ""
    signal saved(string cardId)
    signal closeRequested()

    objectName: "fakeCardEditor"
    implicitWidth: 400
    implicitHeight: 300

    function save(id) {
        closeRequested()
        saved(id)
    }
}
