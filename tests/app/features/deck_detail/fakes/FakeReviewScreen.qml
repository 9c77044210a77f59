// Stands in for the "review" route: keeps the deck and the mode it was
// pushed with.
import QtQuick

Item {
    required property var services
    required property string deckId
    property bool lifeDrainMode: false

    objectName: "fakeReviewScreen"
}
