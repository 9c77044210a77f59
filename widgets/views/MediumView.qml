// Medium: the mascot beside the streak, the cards due and the gems.
import QtQuick

Row {
    id: view
    required property var entry
    required property bool hasArt
    anchors.fill: parent
    anchors.leftMargin: 16
    spacing: 16

    MascotImage {
        visible: !view.hasArt
        width: 88; height: 96
        anchors.verticalCenter: parent.verticalCenter
        entry: view.entry
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: view.width - x - 16
        spacing: 8
        StatLine {
            icon: view.entry.icons.streak; iconSize: 18
            text: view.entry.streak + " day streak"; pixelSize: 16; weight: Font.Bold
        }
        StatLine {
            icon: view.entry.icons.cards
            text: view.entry.cardsDue + " cards due"; color: Qt.rgba(1, 1, 1, 0.8)
        }
        StatLine {
            icon: view.entry.icons.gems
            text: String(view.entry.gems); color: Qt.rgba(1, 1, 1, 0.8)
        }
    }
}
