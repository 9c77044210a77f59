// Small: the streak, with the mascot when there is no art.
import QtQuick

Item {
    id: view
    required property var entry
    required property bool hasArt

    StatLine {
        visible: view.hasArt
        x: 12; y: 12
        icon: view.entry.icons.streak
        iconSize: 18
        text: String(view.entry.streak)
        pixelSize: 22
        weight: Font.Black
    }
    Column {
        visible: !view.hasArt
        anchors.centerIn: parent
        spacing: 6
        MascotImage {
            width: 80; height: 88
            anchors.horizontalCenter: parent.horizontalCenter
            entry: view.entry
        }
        StatLine {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: view.entry.icons.streak
            text: String(view.entry.streak)
            pixelSize: 18
            weight: Font.Bold
        }
    }
}
