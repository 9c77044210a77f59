import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// The friends part of the settings: the user's handle (set or changed in
// the handle editor), the friend requests with their count, friend search,
// and the blocked accounts with theirs. It shows what the friend graph
// holds and loads nothing itself.
Column {
    id: section
    required property AppServices services
    property var navigation: null
    readonly property var overlays: navigation ? navigation.overlays : null
    readonly property FriendGraphViewModel graph: FriendGraphViewModel { services: section.services }

    objectName: "friendsSection"
    width: parent ? parent.width : 0
    spacing: 0

    function openHandleEditor() {
        if (!overlays) return null
        return overlays.openSheet(handleEditor, { graph: graph, initialHandle: graph.myHandle })
    }
    function openRequests() {
        return overlays ? overlays.openSheet(requestsSheet, { graph: graph }) : null
    }
    function openSearch() {
        return overlays ? overlays.openSheet(searchSheet, { services: services }) : null
    }
    function openBlocked() {
        return navigation ? navigation.push("blockedAccounts") : null
    }

    Component { id: handleEditor; HandleEditorSheet {} }
    Component { id: requestsSheet; PendingRequestsSheet {} }
    Component { id: searchSheet; FriendSearchSheet {} }

    component Separator: Rectangle {
        x: 16
        width: parent ? parent.width - 32 : 0
        height: 1
        color: TravikColor.surfaceStroke
    }

    Item {
        width: parent.width
        height: 44
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "Your handle"
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textPrimary
        }
        ScaleButton {
            id: handleButton
            readonly property bool hasHandle: section.graph.myHandle !== ""
            objectName: "handleButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: hasHandle ? "Your handle is @" + section.graph.myHandle + ". Click to change." : "Set a handle"
            onClicked: section.openHandleEditor()
            contentItem: Row {
                spacing: TravikSpacing.xs
                Text {
                    objectName: "handleText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: handleButton.hasHandle ? "@" + section.graph.myHandle : "Set a handle"
                    textFormat: Text.PlainText
                    font: TravikFont.body
                    color: handleButton.hasHandle ? TravikColor.textSecondary : TravikColor.accent
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: handleButton.hasHandle
                    name: "pencil"
                    size: 13
                    color: TravikColor.textTertiary
                }
            }
        }
    }

    Separator {}

    FriendsSettingsLink {
        title: "Requests"
        symbol: "person.crop.circle.badge.plus"
        hint: "Opens pending friend requests"
        onClicked: section.openRequests()
        Rectangle {
            readonly property int count: section.graph.incomingRequests.length
            objectName: "requestsBadge"
            visible: count > 0
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 4
            radius: height / 2
            color: TravikColor.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: count + " pending"
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: parent.count
                textFormat: Text.PlainText
                font.pixelSize: TravikFont.footnote.pixelSize
                font.bold: true
                color: "black"
            }
        }
    }

    Separator {}

    FriendsSettingsLink {
        title: "Find Friends"
        symbol: "person.badge.plus"
        tint: TravikColor.accent
        hint: "Opens friend search"
        onClicked: section.openSearch()
    }

    Separator {}

    FriendsSettingsLink {
        title: "Blocked Accounts"
        symbol: "hand.raised.fill"
        hint: "Opens blocked accounts"
        onClicked: section.openBlocked()
        Text {
            objectName: "blockedCount"
            visible: section.graph.blockedUsers.length > 0
            text: section.graph.blockedUsers.length
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    }
}
