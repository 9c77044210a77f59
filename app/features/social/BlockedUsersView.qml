import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// The accounts the user has blocked, in the friend graph's order.
Item {
    id: screen
    required property AppServices services
    property var navigation: null
    property string title: "Blocked"
    readonly property FriendGraphViewModel graph: FriendGraphViewModel { services: screen.services }

    objectName: "blockedAccounts"

    // The screen fades and rises into place each time it is shown.
    PageEntrance {
        id: entrance
        objectName: "blockedEntrance"
        anchors.fill: parent

        Column {
            objectName: "noBlockedAccounts"
            anchors.centerIn: parent
            visible: screen.graph.blockedUsers.length === 0
            spacing: TravikSpacing.lg
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "hand.raised.slash"
                size: 34
                color: TravikColor.textTertiary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No blocked accounts"
                textFormat: Text.PlainText
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }
        }

        ListView {
            id: list
            objectName: "blockedList"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 680)
            topMargin: TravikSpacing.lg
            bottomMargin: TravikSpacing.lg
            spacing: TravikSpacing.lg
            clip: true
            visible: count > 0
            model: screen.graph.blockedUsers
            ScrollBar.vertical: TravikScrollBar {}
            delegate: GlassPanel {
                id: blockedRow
                required property var modelData
                objectName: "blocked_" + modelData.handle
                tier: "light"
                x: 16
                width: list.width - 32
                height: 44
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: TravikSpacing.lg
                    anchors.right: mark.left
                    anchors.rightMargin: TravikSpacing.sm
                    anchors.verticalCenter: parent.verticalCenter
                    text: "@" + blockedRow.modelData.handle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                }
                SymbolIcon {
                    id: mark
                    anchors.right: parent.right
                    anchors.rightMargin: TravikSpacing.lg
                    anchors.verticalCenter: parent.verticalCenter
                    name: "hand.raised.fill"
                    size: 14
                    color: TravikColor.textTertiary
                }
            }
        }
    }
}
