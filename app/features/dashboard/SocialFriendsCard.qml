// "Friends this week": each friend's reviews over the last seven days, in
// the order given. The header leads to the Friends tab, the chevron folds
// the list (open by default unless the window is compact; the user's own
// choice then holds), and a row opens that friend's profile.
import QtQuick
import QtQuick.Controls
import Travik.UI

GlassPanel {
    id: card

    // [{ id, handle, total7d }]
    property var stats: []
    // The user's choice: absent (undefined) follows the layout.
    property var userOverride: undefined
    readonly property bool isExpanded: userOverride !== undefined ? userOverride
                                                                  : TravikLayout.layoutTier !== "compact"
    signal friendsRequested()
    signal friendRequested(string userId)

    objectName: "friendsThisWeekCard"
    tier: "light"
    implicitHeight: body.implicitHeight + 32

    Column {
        id: body
        x: 16
        y: 16
        width: card.width - 32
        spacing: TravikSpacing.sm

        Item {
            width: parent.width
            height: 32
            KeyboardButton {
                id: header
                objectName: "friendsThisWeekHeader"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                height: 32
                width: headerRow.implicitWidth
                Accessible.role: Accessible.Link
                Accessible.name: "Friends this week \u2014 " + card.stats.length + " friends"
                Accessible.description: "Opens the friends leaderboard"
                onClicked: card.friendsRequested()
                contentItem: Row {
                    id: headerRow
                    spacing: TravikSpacing.sm
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "person.2.fill"
                        size: 13
                        color: TravikColor.accent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "FRIENDS THIS WEEK"
                        textFormat: Text.PlainText
                        font.family: TravikFont.label11Semibold.family
                        font.pixelSize: TravikFont.label11Semibold.pixelSize
                        font.weight: TravikFont.label11Semibold.weight
                        font.letterSpacing: 1.2
                        color: TravikColor.textMuted
                    }
                }
            }
            KeyboardButton {
                objectName: "friendsThisWeekToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: card.isExpanded ? "Collapse friends list" : "Expand friends list"
                onClicked: card.userOverride = !card.isExpanded
                contentItem: SymbolIcon {
                    name: card.isExpanded ? "chevron.up" : "chevron.down"
                    size: 12
                    bold: true
                    color: TravikColor.textMuted
                }
            }
        }

        Repeater {
            model: card.isExpanded ? card.stats : []
            KeyboardButton {
                id: row
                required property var modelData
                objectName: "friendWeek_" + modelData.handle
                width: body.width
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: "@" + modelData.handle + ", " + modelData.total7d + " reviews this week"
                Accessible.description: "View profile"
                onClicked: card.friendRequested(modelData.id)
                contentItem: Item {
                    Text {
                        anchors.left: parent.left
                        anchors.right: total.left
                        anchors.rightMargin: TravikSpacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        text: "@" + row.modelData.handle
                        textFormat: Text.PlainText
                        font: TravikFont.body
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.round(TravikFont.body.pixelSize * 0.8)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: TravikColor.textPrimary
                    }
                    Text {
                        id: total
                        anchors.right: unit.left
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.total7d
                        textFormat: Text.PlainText
                        font: TravikFont.body
                        color: TravikColor.accent
                    }
                    Text {
                        id: unit
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "reviews"
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
                background: Rectangle {
                    radius: TravikRadius.sm
                    color: row.hovered ? TravikColor.surfaceFill : "transparent"
                }
            }
        }
    }
}
