import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// The Friends tab: signed out, a card that leads to sign-in; under 13, the
// restricted note; with no friends yet, a way to find some; otherwise the
// pending requests, the user's handle, the activity chart over 7 or 30
// days, recent activity, the leaderboard and an invitation to the user's own
// handle (with no friends yet, under the way to find some); a failed friends
// load says so above the list. Sheets open over the window:
// the search (also from an add-friend link, with the handle as its query),
// a friend's profile and the pending requests.
Item {
    id: view
    required property FriendGraphViewModel graph
    required property SocialTabViewModel viewModel
    property AppServices appServices: null
    property var navigation
    readonly property var overlays: navigation ? navigation.overlays : null
    readonly property bool open: graph.signedIn && !graph.under13
    property bool copied: false

    objectName: "friendsTab"
    Component.onCompleted: if (open) viewModel.refresh()
    onOpenChanged: if (open) viewModel.refresh()

    function signIn() {
        if (appServices && appServices.account) appServices.account.showAuthSheet = true
        else if (navigation) navigation.push("signInPanel")
    }
    function openSearch(query) {
        if (!overlays || !appServices || !open) return null
        return overlays.openSheet(searchSheet, { services: appServices, initialQuery: query || "" })
    }
    function openProfile(userId) {
        if (!overlays || !appServices) return null
        return overlays.openSheet(profileSheet, { services: appServices, graph: graph, userId: userId })
    }
    function notifyCopied(message) {
        if (appServices) appServices.appState.showToast(message, "success")
    }
    function openRequests() {
        if (!overlays) return null
        return overlays.openSheet(requestsSheet, { graph: graph })
    }

    Component { id: searchSheet; FriendSearchSheet {} }
    Component { id: profileSheet; FriendProfileSheet {} }
    Component { id: requestsSheet; PendingRequestsSheet {} }

    DeeplinkConsumer {
        intents: view.appServices ? view.appServices.deeplinks : null
        kind: "friendInvite"
        onReceived: function(payload) { view.openSearch(payload) }
    }

    Connections {
        target: view.graph
        function onRecentMilestoneChanged() {
            const m = view.graph.recentMilestone
            if (!m || !view.appServices) return
            view.appServices.appState.showToast("@" + m.handle + " \u00B7 " + m.streak + "-day streak. "
                + "You two have been studying together for " + m.streak + " days.", "celebration")
        }
    }

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "friendsEntrance"
        anchors.fill: parent

        EmptyStateView {
            objectName: "friendsSignedOut"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            height: implicitHeight
            visible: !view.graph.signedIn
            icon: "person.2.fill"
            title: "Sign in to compare with friends"
            bodyText: "See your study buddies' progress next to yours."
            primaryCTA: ({ label: "Sign in", action: function() { view.signIn() } })
        }

        EmptyStateView {
            objectName: "friendsRestricted"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            height: implicitHeight
            visible: view.graph.signedIn && view.graph.under13
            style: "info"
            icon: "person.2.fill"
            title: "Friends aren't available on this account."
            bodyText: ""
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            visible: view.open
            contentHeight: column.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}

            Column {
                id: column
                width: Math.min(scroller.width - 48, 860)
                x: (scroller.width - width) / 2
                y: 24
                spacing: TravikSpacing.lg

                KeyboardButton {
                    objectName: "pendingRequestsBanner"
                    visible: view.graph.incomingRequests.length > 0
                    width: parent.width
                    height: visible ? 48 : 0
                    readonly property int n: view.graph.incomingRequests.length
                    Accessible.name: n + (n === 1 ? " pending friend request" : " pending friend requests") + ". Click to view."
                    Accessible.description: "Opens requests inbox"
                    onClicked: view.openRequests()
                    background: GlassPanel { tier: "light" }
                    contentItem: Text {
                        leftPadding: 16
                        verticalAlignment: Text.AlignVCenter
                        text: parent.n + (parent.n === 1 ? " friend request" : " friend requests")
                        textFormat: Text.PlainText
                        font: TravikFont.bodySemibold
                        color: TravikColor.accent
                    }
                }

                Row {
                    spacing: TravikSpacing.md
                    visible: view.graph.myHandle !== ""
                    Text {
                        objectName: "myHandle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "@" + view.graph.myHandle
                        textFormat: Text.PlainText
                        font: TravikFont.title3Bold
                        color: TravikColor.textPrimary
                    }
                    ToolbarIconButton {
                        anchors.verticalCenter: parent.verticalCenter
                        systemImage: view.copied ? "checkmark.circle.fill" : "doc.on.doc"
                        Accessible.name: view.copied ? "Copied" : "Copy handle"
                        onClicked: {
                            clipboard.text = view.graph.myHandle
                            clipboard.selectAll()
                            clipboard.copy()
                            view.copied = true
                            copiedTimer.restart()
                        }
                    }
                    TextEdit { id: clipboard; visible: false }
                    Timer { id: copiedTimer; interval: 1500; onTriggered: view.copied = false }
                }

                Row {
                    width: parent.width
                    spacing: TravikSpacing.md
                    TravikTextField {
                        id: filter
                        objectName: "friendsFilter"
                        width: parent.width - addButton.width - 12
                        placeholderText: "Search friends"
                        Accessible.name: "Search friends"
                        onTextEdited: view.viewModel.searchText = text
                    }
                    GlassButton {
                        id: addButton
                        objectName: "addFriendButton"
                        text: "Add friend"
                        onClicked: view.openSearch("")
                    }
                }

                // A failed friends load: the list below is what the last good one found.
                Row {
                    objectName: "friendsLoadError"
                    visible: view.graph.friendsLoadError !== ""
                    width: parent.width
                    spacing: TravikSpacing.sm
                    Accessible.role: Accessible.StaticText
                    Accessible.name: view.graph.friendsLoadError
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "exclamationmark.triangle"
                        size: 14
                        color: TravikColor.warning
                    }
                    Text {
                        width: parent.width - 22
                        text: view.graph.friendsLoadError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }

                EmptyStateView {
                    objectName: "friendsEmpty"
                    visible: view.graph.friends.length === 0
                    width: parent.width
                    height: implicitHeight
                    style: "compact"
                    icon: "person.2.fill"
                    title: "Find your study buddies"
                    bodyText: "Search for friends by handle to compare review activity."
                    primaryCTA: ({ label: "Find Friends", action: function() { view.openSearch("") } })
                }

                InviteLinkButton {
                    objectName: "inviteFriendEmpty"
                    visible: available && view.graph.friends.length === 0
                    width: parent.width
                    handle: view.graph.myHandle
                    notify: view.notifyCopied
                }

                Column {
                    width: parent.width
                    spacing: TravikSpacing.lg
                    visible: view.graph.friends.length > 0

                    Row {
                        width: parent.width
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - picker.width
                            text: "ACTIVITY"
                            textFormat: Text.PlainText
                            font: TravikFont.captionBold
                            color: TravikColor.textTertiary
                        }
                        TravikSegmentedControl {
                            id: picker
                            objectName: "windowPicker"
                            width: 140
                            segments: ["7d", "30d"]
                            currentIndex: view.viewModel.windowDays === 30 ? 1 : 0
                            onActivated: function(index) { view.viewModel.windowDays = index === 1 ? 30 : 7 }
                        }
                    }

                    GlassPanel {
                        width: parent.width
                        height: 220
                        tier: "light"
                        FriendActivityChart {
                            anchors.fill: parent
                            anchors.margins: 12
                            series: view.viewModel.chartSeries
                            largest: view.viewModel.chartMax
                            total: view.viewModel.chartTotal
                        }
                    }

                    Column {
                        width: parent.width
                        spacing: 6
                        visible: view.viewModel.recentActivity.length > 0
                        Repeater {
                            model: view.viewModel.recentActivity
                            Text {
                                required property var modelData
                                text: "@" + modelData.handle + " reviewed " + modelData.countText + " " + modelData.dayText
                                textFormat: Text.PlainText
                                font: TravikFont.footnote
                                color: TravikColor.textSecondary
                            }
                        }
                    }

                    Column {
                        objectName: "leaderboard"
                        width: parent.width
                        spacing: TravikSpacing.sm
                        Repeater {
                            model: view.viewModel.filteredRows
                            FriendStatsRow {
                                required property var modelData
                                width: parent.width
                                row: modelData
                                graph: view.graph
                                onClicked: view.openProfile(modelData.id)
                            }
                        }
                    }

                    GlassButton {
                        objectName: "findInSearch"
                        visible: view.viewModel.searchText !== ""
                        text: "Find \"" + view.viewModel.searchText + "\""
                        Accessible.name: "Find " + view.viewModel.searchText + " in friends search"
                        onClicked: view.openSearch(view.viewModel.searchText)
                    }

                    InviteLinkButton {
                        objectName: "inviteFriendBelowLeaderboard"
                        width: parent.width
                        handle: view.graph.myHandle
                        notify: view.notifyCopied
                    }
                }
            }
        }
    }
}
