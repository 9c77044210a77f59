// Shown while start-up opens the database.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Mascot

Item {
    id: screen

    Column {
        anchors.centerIn: parent
        spacing: TravikSpacing.xl

        MascotView {
            anchors.horizontalCenter: parent.horizontalCenter
            mood: "happy"
            size: 140
            showMoodOverlay: false
            autoplaySprite: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Travik"
            textFormat: Text.PlainText
            color: TravikColor.textPrimary
            font: TravikFont.largeTitleRounded
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: TravikAccessibility.reduceMotion
            text: "Loading your decks…"
            textFormat: Text.PlainText
            color: TravikColor.textSecondary
            font: TravikFont.footnote
            Accessible.name: "Loading your decks"
        }

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !TravikAccessibility.reduceMotion
            running: screen.visible && visible
            scale: 0.9
            palette.dark: TravikColor.accent
            Accessible.name: "Loading your decks"
        }
    }
}
