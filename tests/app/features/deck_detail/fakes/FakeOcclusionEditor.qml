// Stands in for the "occlusionEditor" sheet: keeps the deck it was opened
// for and, when the test asks, reports cards made and closes.
import QtQuick

FocusScope {
    property var services: null
    property string deckId: ""
    signal created(int count)
    signal closeRequested()

    objectName: "fakeOcclusionEditor"
    implicitWidth: 400
    implicitHeight: 300

    function finish(count) {
        closeRequested()
        created(count)
    }
}
