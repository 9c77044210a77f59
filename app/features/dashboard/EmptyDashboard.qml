// What the dashboard shows before the first deck: the welcome message and
// the three ways to a first deck (a starter deck, a deck of one's own, an
// Anki package). The card only reports the choice; the screen acts.
import QtQuick
import Travik.UI

Item {
    id: empty

    signal starterDecksRequested()
    signal createDeckRequested()
    signal importRequested()

    objectName: "dashboardEmpty"
    implicitHeight: content.implicitHeight

    Column {
        id: content
        anchors.centerIn: parent
        width: parent.width
        spacing: TravikSpacing.lg

        EmptyStateView {
            width: parent.width
            height: implicitHeight
            icon: "square.stack.fill"
            title: "Your dashboard will populate after your first review"
            bodyText: "Pick a starter deck or bring your Anki collection \u2014 you'll be reviewing in under a minute."
            mascotMood: "encouraging"
        }

        // The starter decks first; a deck of one's own and an Anki package
        // side by side below.
        LiquidButton {
            objectName: "browseStarterDecksButton"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: "primary"
            text: "Browse starter decks"
            systemImage: "rectangle.stack.fill"
            onClicked: empty.starterDecksRequested()
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: TravikSpacing.md
            LiquidButton {
                objectName: "createDeckButton"
                variant: "outline"
                text: "Create Deck"
                systemImage: "plus"
                onClicked: empty.createDeckRequested()
            }
            LiquidButton {
                objectName: "importAnkiDeckButton"
                variant: "outline"
                text: "Import Anki deck"
                systemImage: "tray"
                onClicked: empty.importRequested()
            }
        }
    }
}
