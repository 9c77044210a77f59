// The frame of the dashboard's cards: light glass, a caption in capitals
// with a chevron, and the card's content below. A click opens what the
// card leads to (the insights tab).
import QtQuick
import QtQuick.Controls
import Travik.UI

KeyboardButton {
    id: card

    property string caption: ""
    property bool showsChevron: true
    default property alias body: holder.data

    implicitHeight: header.height + holder.childrenRect.height + 16 + 16 + 8
    hoverEnabled: true
    scale: pressed ? 0.99 : 1
    Behavior on scale { NumberAnimation { duration: 120 } }
    background: GlassPanel { tier: "light" }

    contentItem: Item {
        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: TravikSpacing.lg
            height: 16
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.caption
                font.family: TravikFont.label11Semibold.family
                font.pixelSize: TravikFont.label11Semibold.pixelSize
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                color: TravikColor.textMuted
            }
            SymbolIcon {
                visible: card.showsChevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 10
                bold: true
                color: TravikColor.textMuted
            }
        }
        Item {
            id: holder
            anchors.top: header.bottom
            anchors.topMargin: TravikSpacing.sm
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            height: childrenRect.height
        }
    }
}
