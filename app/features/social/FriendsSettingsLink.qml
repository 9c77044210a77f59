import QtQuick
import Travik.UI

// A row of the friends settings that opens something: a symbol and title in
// the row's colour, an optional trailing element, and a chevron.
ScaleButton {
    id: row
    property string title: ""
    property string symbol: ""
    property color tint: TravikColor.textPrimary
    property string hint: ""
    default property alias trailing: trailingHolder.data

    objectName: "friendsRow:" + title
    width: parent ? parent.width : 0
    implicitHeight: 44
    Accessible.name: title
    Accessible.description: hint

    contentItem: Item {
        SymbolIcon {
            id: icon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: row.symbol
            size: 18
            color: row.tint
        }
        Text {
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            font: TravikFont.body
            color: row.tint
        }
        Row {
            id: trailingHolder
            anchors.right: chevron.left
            anchors.rightMargin: TravikSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 12
            bold: true
            color: TravikColor.textTertiary
        }
    }
    background: Rectangle {
        radius: TravikRadius.md
        color: row.hovered ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.12) : "transparent"
        Behavior on color { enabled: !TravikAccessibility.reduceMotion; ColorAnimation { duration: TravikMotion.duration("quickFade") } }
    }
}
