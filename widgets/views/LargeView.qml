// Large: title and streak, the three figures, the mascot's line and when
// the figures were written.
import QtQuick

Column {
    id: view
    required property var entry
    required property bool hasArt
    anchors.fill: parent
    anchors.margins: 16
    spacing: 16

    Row {
        spacing: 16
        width: parent.width
        MascotImage {
            visible: !view.hasArt
            width: 100; height: 110
            entry: view.entry
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                text: "Travik"
                color: "white"
                font.pixelSize: 22
                font.bold: true
            }
            StatLine {
                icon: view.entry.icons.streak; iconSize: 20
                text: view.entry.streak + " day streak"; pixelSize: 18; weight: Font.Bold
                color: view.entry.tint
            }
        }
    }
    Rectangle {
        width: parent.width
        height: strip.implicitHeight + 16
        radius: 12
        color: view.hasArt ? Qt.rgba(0, 0, 0, 0.25) : Qt.rgba(1, 1, 1, 0.05)
        Row {
            id: strip
            anchors.centerIn: parent
            width: parent.width
            StatBox { width: strip.width / 3; icon: view.entry.icons.cards; value: String(view.entry.cardsDue); label: "Cards Due" }
            StatBox { width: strip.width / 3; icon: view.entry.icons.gems; value: String(view.entry.gems); label: "Gems" }
            StatBox {
                width: strip.width / 3
                icon: view.entry.icons.best
                value: String(view.entry.streak)
                label: "Best: " + Math.max(view.entry.longestStreak, 0)
            }
        }
    }
    Text {
        width: parent.width
        text: view.entry.motivationalMessage
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 14
        font.weight: Font.Medium
    }
    Text {
        width: parent.width
        visible: view.entry.updatedText !== ""
        text: "Updated " + view.entry.updatedText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: Qt.rgba(1, 1, 1, 0.3)
        font.pixelSize: 11
    }
}
