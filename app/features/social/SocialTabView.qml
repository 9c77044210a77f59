import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.Social

// The Friends tab: signed out, a card that leads to sign-in; with no
// friends yet, the user's handle and a way to find some; otherwise the
// pending requests, a search that filters the leaderboard, the activity
// chart over 7 or 30 days, recent activity, the leaderboard and an
// invitation to the user's own handle; a failed friends load says so above
// the list. A learner under 13 sees the same tab with no way to find
// friends. Sheets open over the window: the search (always with an empty
// field; an add-friend link's handle filters the leaderboard), a friend's
// profile and the pending requests. A shared streak milestone shows a card
// at the foot.
Item {
    id: view
    required property FriendGraphViewModel graph
    required property SocialTabViewModel viewModel
    property AppServices appServices: null
    property var navigation
    readonly property var overlays: navigation ? navigation.overlays : null
    readonly property bool open: graph.signedIn
    // Looking for friends is not offered under 13.
    readonly property bool canFindFriends: graph.signedIn && !graph.under13
    readonly property bool searching: viewModel.searchText !== ""
    // The search matches no friend (only the user's own row is left).
    readonly property bool noFriendMatches: {
        const rows = viewModel.filteredRows
        for (let i = 0; i < rows.length; ++i) if (!rows[i].isLocalUser) return false
        return true
    }
    property bool copied: false

    objectName: "friendsTab"
    Component.onCompleted: if (open) viewModel.refresh()
    onOpenChanged: if (open) viewModel.refresh()

    function signIn() {
        if (appServices && appServices.account) appServices.account.showAuthSheet = true
        else if (navigation) navigation.push("signInPanel")
    }
    function openSearch() {
        if (!overlays || !appServices || !canFindFriends) return null
        return overlays.openSheet(searchSheet, { services: appServices })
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

    property alias inviteLinks: inviteLinks
    DeeplinkConsumer {
        id: inviteLinks
        intents: view.appServices ? view.appServices.deeplinks : null
        kind: "friendInvite"
        onReceived: function(payload) {
            if (!view.canFindFriends) return
            view.viewModel.searchText = payload || ""
            view.openSearch()
        }
    }

    Connections {
        target: view.graph
        function onRecentMilestoneChanged() {
            milestoneToast.show(view.graph.recentMilestone)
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
            mascotMood: "encouraging"
            title: "Sign in to compare with friends"
            bodyText: "See your study buddies' progress next to yours."
            primaryCTA: ({ label: "Sign in", action: function() { view.signIn() } })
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
                    contentItem: Item {
                        SymbolIcon {
                            id: requestsSymbol
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            name: "person.2.badge.key"
                            size: 18
                            color: TravikColor.accent
                        }
                        Text {
                            objectName: "pendingRequestsText"
                            anchors.left: requestsSymbol.right
                            anchors.leftMargin: TravikSpacing.sm
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.parent.n + (parent.parent.n === 1 ? " friend request" : " friend requests")
                            textFormat: Text.PlainText
                            font: TravikFont.bodySemibold
                            color: TravikColor.textPrimary
                        }
                        SymbolIcon {
                            anchors.right: parent.right
                            anchors.rightMargin: TravikSpacing.lg
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 12
                            color: TravikColor.textTertiary
                        }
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

                // ---- no friends yet ----
                Column {
                    objectName: "friendsEmptyState"
                    width: parent.width
                    spacing: TravikSpacing.lg
                    visible: view.graph.friends.length === 0

                    EmptyStateView {
                        objectName: "friendsEmpty"
                        width: parent.width
                        height: implicitHeight
                        mascotMood: "pleading"
                        title: "Find your study buddies"
                        bodyText: "Search for friends by handle to compare review activity."
                        primaryCTA: view.canFindFriends ? ({ label: "Find Friends", action: function() { view.openSearch() } }) : null
                    }

                    // The user's own handle, with a button that copies it.
                    Row {
                        objectName: "handleRow"
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: TravikSpacing.xs
                        visible: view.graph.myHandle !== ""
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Your handle:"
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.textTertiary
                        }
                        Text {
                            objectName: "myHandle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "@" + view.graph.myHandle
                            textFormat: Text.PlainText
                            font: TravikFont.caption2Semibold
                            color: TravikColor.textSecondary
                        }
                        KeyboardButton {
                            objectName: "copyHandleButton"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24
                            height: 24
                            Accessible.name: view.copied ? "Copied" : "Copy handle @" + view.graph.myHandle
                            Accessible.description: "Copies your handle to the clipboard"
                            onClicked: {
                                clipboard.text = view.graph.myHandle
                                clipboard.selectAll()
                                clipboard.copy()
                                TravikHaptics.perform("levelChange")
                                view.copied = true
                                copiedTimer.restart()
                            }
                            background: Item {}
                            contentItem: SymbolIcon {
                                name: view.copied ? "checkmark.circle.fill" : "doc.on.clipboard"
                                size: 14
                                color: view.copied ? TravikColor.success : TravikColor.textTertiary
                            }
                        }
                        TextEdit { id: clipboard; visible: false }
                        Timer { id: copiedTimer; interval: 1500; onTriggered: view.copied = false }
                    }

                    InviteLinkButton {
                        objectName: "inviteFriendEmpty"
                        visible: available && view.canFindFriends
                        width: parent.width
                        handle: view.graph.myHandle
                        notify: view.notifyCopied
                    }
                }

                // ---- with friends ----
                Column {
                    width: parent.width
                    spacing: TravikSpacing.lg
                    visible: view.graph.friends.length > 0

                    // The search filters the leaderboard as it is typed.
                    Row {
                        width: parent.width
                        spacing: TravikSpacing.sm
                        Rectangle {
                            width: parent.width - (addButton.visible ? addButton.width + parent.spacing : 0)
                            height: 50
                            radius: TravikRadius.lg
                            color: TravikColor.surfaceFill
                            border.width: 1
                            border.color: TravikColor.surfaceFillStrong
                            SymbolIcon {
                                id: magnifier
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                name: "magnifyingglass"
                                size: 16
                                color: TravikColor.textTertiary
                                Accessible.ignored: true
                            }
                            TravikTextField {
                                id: filter
                                objectName: "friendsFilter"
                                anchors.left: magnifier.right
                                anchors.leftMargin: TravikSpacing.sm
                                anchors.right: clearSearch.visible ? clearSearch.left : parent.right
                                anchors.rightMargin: TravikSpacing.sm
                                anchors.verticalCenter: parent.verticalCenter
                                text: view.viewModel.searchText
                                placeholderText: "Search friends"
                                Accessible.name: "Search friends by handle"
                                background: Item {}
                                onTextEdited: view.viewModel.searchText = text
                            }
                            KeyboardButton {
                                id: clearSearch
                                objectName: "clearFriendsSearch"
                                anchors.right: parent.right
                                anchors.rightMargin: TravikSpacing.md
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                visible: view.searching
                                Accessible.name: "Clear search"
                                onClicked: view.viewModel.searchText = ""
                                background: Item {}
                                contentItem: SymbolIcon {
                                    name: "xmark.circle.fill"
                                    size: 16
                                    color: TravikColor.textTertiary
                                }
                            }
                        }
                        KeyboardButton {
                            id: addButton
                            objectName: "addFriendButton"
                            visible: view.canFindFriends
                            width: 50
                            height: 50
                            Accessible.name: "Find friends"
                            onClicked: view.openSearch()
                            background: Rectangle {
                                radius: TravikRadius.lg
                                color: TravikColor.surfaceFill
                                border.width: 1
                                border.color: TravikColor.surfaceFillStrong
                            }
                            contentItem: SymbolIcon {
                                name: "person.badge.plus"
                                size: 20
                                color: TravikColor.accent
                            }
                        }
                    }

                    Text {
                        text: "ACTIVITY"
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.textTertiary
                    }

                    GlassPanel {
                        width: parent.width
                        height: 220
                        tier: "light"
                        FriendActivityChart {
                            anchors.fill: parent
                            anchors.margins: TravikSpacing.md
                            series: view.viewModel.chartSeries
                            largest: view.viewModel.chartMax
                            total: view.viewModel.chartTotal
                        }
                    }

                    // The chart's and the leaderboard's span, under the chart.
                    TravikSegmentedControl {
                        id: picker
                        objectName: "windowPicker"
                        width: 140
                        segments: ["7d", "30d"]
                        Accessible.name: "Window"
                        currentIndex: view.viewModel.windowDays === 30 ? 1 : 0
                        onActivated: function(index) { view.viewModel.windowDays = index === 1 ? 30 : 7 }
                    }

                    // Each friend's latest day with reviews this week.
                    Column {
                        objectName: "recentActivity"
                        width: parent.width
                        visible: view.viewModel.recentActivity.length > 0
                        Text {
                            objectName: "recentActivityHeader"
                            leftPadding: TravikSpacing.sm
                            bottomPadding: TravikSpacing.xs
                            text: "Recent activity"
                            textFormat: Text.PlainText
                            font: TravikFont.caption2Semibold
                            color: TravikColor.textTertiary
                        }
                        GlassPanel {
                            width: parent.width
                            height: activityRows.implicitHeight
                            tier: "light"
                            Column {
                                id: activityRows
                                width: parent.width
                                spacing: 1
                                Repeater {
                                    model: view.viewModel.recentActivity
                                    Item {
                                        id: activityRow
                                        required property var modelData
                                        required property int index
                                        objectName: "activity_" + modelData.handle
                                        width: activityRows.width
                                        height: 38
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: "@" + modelData.handle + " reviewed " + modelData.countText + " " + modelData.dayText
                                        Row {
                                            x: 16
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: TravikSpacing.sm
                                            SymbolIcon {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 18
                                                name: "clock"
                                                size: 13
                                                color: TravikColor.textTertiary
                                            }
                                            Text {
                                                text: "@" + activityRow.modelData.handle
                                                textFormat: Text.PlainText
                                                font: TravikFont.caption2Semibold
                                                color: TravikColor.textSecondary
                                            }
                                            Text {
                                                text: "reviewed"
                                                textFormat: Text.PlainText
                                                font: TravikFont.footnote
                                                color: TravikColor.textTertiary
                                            }
                                            Text {
                                                text: activityRow.modelData.countText
                                                textFormat: Text.PlainText
                                                font: TravikFont.caption2Semibold
                                                color: TravikColor.textSecondary
                                            }
                                        }
                                        Text {
                                            anchors.right: parent.right
                                            anchors.rightMargin: TravikSpacing.lg
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: activityRow.modelData.dayText
                                            textFormat: Text.PlainText
                                            font: TravikFont.footnote
                                            color: TravikColor.textTertiary
                                        }
                                    }
                                }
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

                    InviteLinkButton {
                        objectName: "inviteFriendBelowLeaderboard"
                        width: parent.width
                        handle: view.graph.myHandle
                        notify: view.notifyCopied
                    }

                    // Offered only when the search matches none of the friends,
                    // and not under 13, where the search finds no one.
                    KeyboardButton {
                        objectName: "findInSearch"
                        visible: view.canFindFriends && view.searching && view.noFriendMatches
                        width: parent.width
                        height: visible ? 44 : 0
                        Accessible.name: "Find " + view.viewModel.searchText + " in friends search"
                        Accessible.description: "Opens friend search"
                        onClicked: view.openSearch()
                        background: GlassPanel { tier: "light" }
                        contentItem: Item {
                            SymbolIcon {
                                id: findSymbol
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                name: "person.badge.plus"
                                size: 16
                                color: TravikColor.accent
                            }
                            Text {
                                objectName: "findInSearchText"
                                anchors.left: findSymbol.right
                                anchors.leftMargin: TravikSpacing.sm
                                anchors.right: findChevron.left
                                anchors.rightMargin: TravikSpacing.sm
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Find \"" + view.viewModel.searchText + "\""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: TravikFont.body
                                color: TravikColor.accent
                            }
                            SymbolIcon {
                                id: findChevron
                                anchors.right: parent.right
                                anchors.rightMargin: TravikSpacing.lg
                                anchors.verticalCenter: parent.verticalCenter
                                name: "chevron.right"
                                size: 12
                                color: TravikColor.textTertiary
                            }
                        }
                    }
                }
            }
        }

        MilestoneToast {
            id: milestoneToast
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            anchors.bottomMargin: TravikSpacing.xxl
        }
    }
}
