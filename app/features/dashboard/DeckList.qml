// The deck tree as a list: a column header on regular layouts, then one
// DeckRow per visible row with a faint stripe on every second one. A row is
// dragged onto another to move it there; the dragged item is the deck's id
// as plain text, so a drop from elsewhere carries only text, and the list
// looks the id up among its own decks before anything moves.
import QtQuick
import Travik.UI

Column {
    id: list

    required property var rows            // DashboardViewModel.deckRows
    property bool compact: false
    property var formatter: null
    // The row a drag is over; empty when none.
    property string dropTargetId: ""
    signal toggleCollapse(string id)
    signal study(string id)
    signal selected(string id)
    signal deleteRequested(var deck)
    signal share(var deck)
    signal newFolder()
    signal moveRequested(var deck)
    // A deck id dropped on a row; the screen decides whether it moves.
    signal dropped(string draggedId, string targetId)

    objectName: "deckList"

    Rectangle {
        visible: !list.compact
        width: list.width
        height: visible ? 40 : 0
        color: TravikColor.black20
        Row {
            anchors.fill: parent
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            spacing: TravikSpacing.sm
            Repeater {
                model: [
                    { t: "DECK", w: -1 }, { t: "EST", w: 40 }, { t: "MASTERY", w: 72 }, { t: "NEW", w: 40 },
                    { t: "LEARN", w: 52 }, { t: "DUE", w: 40 }, { t: "", w: 72 }, { t: "", w: 20 }
                ]
                Text {
                    required property var modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: modelData.w > 0 ? modelData.w : parent.width - (40 + 72 + 40 + 52 + 40 + 72 + 20) - 7 * 8
                    horizontalAlignment: modelData.w > 0 && modelData.w !== 20 && modelData.t !== "" ? Text.AlignRight : Text.AlignLeft
                    text: modelData.t
                    font.family: TravikFont.label11Semibold.family
                    font.pixelSize: TravikFont.label11Semibold.pixelSize
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.1
                    color: TravikColor.textMuted
                }
            }
        }
    }
    Rectangle { visible: !list.compact; width: list.width; height: 1; color: TravikColor.surfaceFillStrong }

    Repeater {
        model: list.rows
        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            width: list.width
            height: deckRow.implicitHeight + (index < list.rows.length - 1 ? 1 : 0)
            property bool dragged: false
            z: dragged ? 10 : 0

            Rectangle {
                anchors.fill: parent
                color: slot.index % 2 === 1 ? TravikColor.white2 : "transparent"
            }

            DeckRow {
                id: deckRow
                width: parent.width
                deck: slot.modelData
                compact: list.compact
                formatter: list.formatter
                onToggleCollapse: list.toggleCollapse(slot.modelData.id)
                onSelected: list.selected(slot.modelData.id)
                onStudy: list.study(slot.modelData.id)
                onDeleteRequested: list.deleteRequested(slot.modelData)
                onShare: list.share(slot.modelData)
                onNewFolder: list.newFolder()
                onMoveToFolder: list.moveRequested(slot.modelData)
                dragTarget: ghost
                // Started and dropped by hand: a binding to the handler's
                // `active` would end the drag before the drop is delivered.
                onDragging: function(active) {
                    slot.dragged = active
                    if (active) {
                        ghost.Drag.start()
                        return
                    }
                    ghost.Drag.drop()
                    ghost.x = 0
                    ghost.y = 0
                }
            }

            Rectangle {
                visible: slot.index < list.rows.length - 1
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: TravikColor.surfaceFillStrong
            }

            // What follows the pointer while the row is dragged: its name.
            Rectangle {
                id: ghost
                objectName: "dragGhost"
                readonly property string deckId: slot.modelData.id
                visible: slot.dragged
                width: ghostText.implicitWidth + 16
                height: ghostText.implicitHeight + 16
                radius: TravikRadius.sm
                color: TravikColor.backgroundIndigo
                border.color: TravikColor.accent
                Drag.keys: ["text/plain"]
                Drag.mimeData: { "text/plain": slot.modelData.id }
                Drag.hotSpot.x: width / 2
                Drag.hotSpot.y: height / 2
                Text {
                    id: ghostText
                    anchors.centerIn: parent
                    text: slot.modelData.displayName
                    textFormat: Text.PlainText
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                }
            }

            DropArea {
                anchors.fill: parent
                keys: ["text/plain"]
                onEntered: list.dropTargetId = slot.modelData.id
                onExited: if (list.dropTargetId === slot.modelData.id) list.dropTargetId = ""
                onDropped: function(drop) {
                    list.dropTargetId = ""
                    const dragged = drop.hasText ? drop.text
                                  : (drop.source && drop.source.deckId !== undefined ? drop.source.deckId : "")
                    if (dragged === "") return
                    drop.accept(Qt.MoveAction)
                    list.dropped(dragged, slot.modelData.id)
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: TravikRadius.lg
                color: "transparent"
                border.width: 2
                border.color: TravikColor.accent
                visible: list.dropTargetId === slot.modelData.id
            }
        }
    }
}
