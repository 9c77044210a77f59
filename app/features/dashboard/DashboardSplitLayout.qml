// The home screen's arrangement from 1160 points wide: the deck column
// (which can be hidden, sliding out to the left) beside the overview pane
// with the tiles, the hero panel and the activity cards. The chosen deck's
// own screen takes the overview's place (DashboardDeckBeside).
//
//   view  the DashboardView
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Account

Item {
    id: split

    required property Item view
    // The overview's toggle, which shows the deck column again.
    readonly property Item showColumnToggle: overviewHeader.toggleButton

    objectName: "splitArrangement"

    // Whether `item` is in the deck column.
    function holdsInDeckColumn(item) {
        for (let node = item; node; node = node.parent) {
            if (node === deckColumn) return true
        }
        return false
    }

    Rectangle {
        id: deckColumn
        objectName: "deckColumn"
        visible: split.view.deckColumnShown > 0
        x: split.view.deckColumnX
        y: 10
        width: split.view.deckColumnWidth
        height: parent.height - 20
        radius: TravikRadius.xl
        color: Qt.rgba(TravikColor.backgroundIndigo.r, TravikColor.backgroundIndigo.g, TravikColor.backgroundIndigo.b, 0.55)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12 * 0.55)
        clip: true

        ScrollView {
            id: deckScroll
            anchors.fill: parent
            contentWidth: availableWidth
            Column {
                width: deckColumn.width
                DeckListHeader {
                    objectName: "deckColumnHeader"
                    x: 16
                    width: parent.width - 32
                    height: 36
                    deckColumnHidden: split.view.deckColumnHidden
                    onToggleRequested: split.view.toggleDeckColumn()
                    onImportFileChosen: split.view.importFileRequested()
                    onImportCodeChosen: split.view.importCodeRequested()
                    onCreateChosen: function(kind) { split.view.createRequested(kind) }
                }
                DashboardStateBlock {
                    x: 16
                    width: parent.width - 32
                    view: split.view
                    visible: split.view.state_ !== "content"
                }
                Item { visible: noDecks.visible; width: 1; height: 16 }
                DashboardNoDecks {
                    id: noDecks
                    x: 16
                    width: parent.width - 32
                    view: split.view
                }
                DashboardDeckPanel {
                    x: 16
                    width: parent.width - 32
                    view: split.view
                    visible: split.view.state_ === "content"
                    compact: true
                }
                Item { width: 1; height: 16 }
            }
        }
        KeepFocusInView { flickable: deckScroll.contentItem }
    }

    ScrollView {
        id: overview
        objectName: "overviewPane"
        visible: !split.view.showsDeckBeside
        anchors.left: deckColumn.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        Column {
            id: overviewColumn
            width: overview.availableWidth
            topPadding: TravikSpacing.lg
            bottomPadding: TravikSpacing.xxl
            spacing: TravikSpacing.xxl
            readonly property real itemWidth: Math.min(width - 64, 680)

            BackupPromptCard {
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                visible: split.view.account !== null && split.view.account.backupPromptVisible
                onSignIn: split.view.account.showAuthSheet = true
                onDismiss: split.view.account.dismissBackupCTA()
            }
            SocialFriendsCard {
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                visible: split.view.showsFriendsCard
                stats: split.view.viewModel.friendsThisWeek
                onFriendsRequested: split.view.friendsRequested()
                onFriendRequested: function(userId) { split.view.friendProfileRequested(userId) }
            }

            DeckListHeader {
                id: overviewHeader
                objectName: "overviewHeader"
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                height: 28
                deckColumnHidden: split.view.deckColumnHidden
                showsCreateMenu: split.view.deckColumnHidden
                onToggleRequested: split.view.toggleDeckColumn()
                onImportFileChosen: split.view.importFileRequested()
                onImportCodeChosen: split.view.importCodeRequested()
                onCreateChosen: function(kind) { split.view.createRequested(kind) }
            }
            IndeterminateBar {
                visible: split.view.viewModel.isLoading
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
            }
            StatTiles {
                visible: !split.view.viewModel.isLoading
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                viewModel: split.view.viewModel
                onStatsRequested: split.view.statsRequested()
                onStudyRequested: split.view.startNextStudyDeck()
            }
            HeroPanel {
                visible: !split.view.viewModel.isLoading
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                viewModel: split.view.viewModel
                mascotModel: split.view.mascotModel
                onStudyRequested: split.view.startNextStudyDeck()
            }
            // Comes in from the leading edge as the deck column goes.
            DashboardDeckPanel {
                id: overviewDecks
                objectName: "overviewDeckList"
                view: split.view
                visible: !split.view.viewModel.isLoading && split.view.deckColumnHidden && split.view.state_ === "content"
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                compact: split.view.compactTier
                transformOrigin: Item.Left
                transform: Translate { id: overviewDecksShift }
                ParallelAnimation {
                    id: overviewDecksEntrance
                    MotionAnimation { target: overviewDecks; property: "opacity"; from: 0; to: 1; token: "standardEase" }
                    MotionAnimation { target: overviewDecks; property: "scale"; from: 0.94; to: 1; token: "bouncySpring" }
                    MotionAnimation { target: overviewDecksShift; property: "x"; from: -48; to: 0; token: "bouncySpring" }
                }
                Connections {
                    target: split.view
                    function onDeckColumnHiddenChanged() { if (split.view.deckColumnHidden) overviewDecksEntrance.restart() }
                }
            }
            DashboardActivityCards {
                view: split.view
                visible: !split.view.viewModel.isLoading && split.view.viewModel.hasActivity
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
            }
        }
    }
    KeepFocusInView { flickable: overview.contentItem }
}
