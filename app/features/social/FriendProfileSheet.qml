import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// One friend: avatar, handle and name, the two shared streaks, a nudge,
// sharing one of the user's decks, and removing or blocking them after a
// confirmation. Closes itself once the friendship has ended.
FocusScope {
    id: sheet
    required property AppServices services
    required property FriendGraphViewModel graph
    required property string userId
    property var overlays
    signal closeRequested()

    objectName: "friendProfileSheet"
    implicitWidth: 480
    implicitHeight: 520
    focus: true
    Keys.onEscapePressed: closeRequested()

    FriendProfileViewModel {
        id: profile
        services: sheet.services
        userId: sheet.userId
        Component.onCompleted: load()
        onRemoved: sheet.closeRequested()
    }
    readonly property var friend: profile.friend
    readonly property FriendProfileViewModel vm: profile

    // The picker opens over this sheet, for the friend shown now.
    function openDeckPicker() {
        if (!overlays) return null
        return overlays.openSheet(deckPicker, { services: services, friendHandle: sheet.friend.handle || "" })
    }
    Component { id: deckPicker; FriendDeckPickerSheet {} }

    function confirm(title, message, actionTitle, keepTitle, action) {
        if (!overlays) return action()
        overlays.showDialog({ title: title, message: message, actions: [
            { title: actionTitle, role: "destructive", action: action },
            { title: keepTitle, role: "cancel" }
        ] })
    }

    SheetHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: sheet.friend.handle ? "@" + sheet.friend.handle : "Profile"
        onCloseClicked: sheet.closeRequested()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: profile.isLoading
        visible: running
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: header.bottom; margins: TravikSpacing.xl }
        spacing: TravikSpacing.lg

        Banner {
            width: parent.width
            text: profile.banner
            onDismissed: profile.dismissBanner()
        }

        Column {
            width: parent.width
            spacing: TravikSpacing.lg
            visible: !profile.isLoading && sheet.friend.id !== undefined

            Row {
                spacing: TravikSpacing.lg
                GeneratedAvatar {
                    large: true
                    handle: sheet.friend.handle || ""
                    friendStreak: sheet.friend.friendStreak || 0
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: "@" + (sheet.friend.handle || "")
                        textFormat: Text.PlainText
                        font: TravikFont.title3Bold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        visible: !!sheet.friend.displayName
                        text: sheet.friend.displayName || ""
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
            }

            Row {
                spacing: TravikSpacing.md
                Repeater {
                    model: [["Together", sheet.friend.friendStreak || 0, "Co-study streak together: ", "flame.fill", TravikColor.warning],
                            ["Best run", sheet.friend.longestFriendStreak || 0, "Longest co-study streak together: ", "trophy.fill", TravikColor.success]]
                    GlassPanel {
                        required property var modelData
                        objectName: "streakTile_" + modelData[0]
                        tier: "light"
                        width: 140
                        height: 96
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData[2] + modelData[1] + " days"
                        Column {
                            anchors.centerIn: parent
                            spacing: TravikSpacing.xs
                            SymbolIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: modelData[3]
                                size: 18
                                color: modelData[4]
                            }
                            Text {
                                objectName: "streakNumber"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: String(modelData[1])
                                textFormat: Text.PlainText
                                font: TravikFont.titleRounded
                                color: TravikColor.textPrimary
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData[0]
                                textFormat: Text.PlainText
                                font: TravikFont.footnote
                                color: TravikColor.textSecondary
                            }
                        }
                    }
                }
            }

            Row {
                spacing: TravikSpacing.md
                // The nudge's failure text hangs below this row, over the next.
                z: 1
                NudgeButton {
                    graph: sheet.graph
                    recipientId: sheet.userId
                    handle: sheet.friend.handle || ""
                }
                GlassButton {
                    objectName: "shareDeckWithFriend"
                    text: "Share a deck"
                    Accessible.name: "Share a deck with this friend"
                    onClicked: sheet.openDeckPicker()
                }
            }

            Row {
                spacing: TravikSpacing.md
                GlassButton {
                    objectName: "removeFriend"
                    text: "Remove friend"
                    onClicked: sheet.confirm("Remove this friend?",
                        "@" + sheet.friend.handle + " won't appear in your leaderboard anymore. You can add them again anytime.",
                        "Remove friend", "Keep as friend", function() { profile.unfriend() })
                }
                GlassButton {
                    objectName: "blockFriend"
                    text: "Block"
                    Accessible.name: "Block this person"
                    onClicked: sheet.confirm("Block this person?",
                        "They won't be able to see your profile or send you requests. This is silent \u2014 they're never notified.",
                        "Block", "Don't block", function() { profile.block() })
                }
            }
        }
    }
}
