// Shown while start-up opens the database.
import QtQuick
import Travik.Shell
import QtQuick.Controls

Item {
    Column {
        anchors.centerIn: parent
        spacing: 24

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Travik"
            textFormat: Text.PlainText
            color: ShellPalette.textPrimary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 34
            font.bold: true
        }

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
            scale: 0.9
            Accessible.name: "Loading your decks"
        }
    }
}
