// The home screen's arrangement from 1160 points wide: the deck column
// (which can be hidden, sliding out to the left) beside the overview pane
// with the tiles, the hero panel and the activity cards. The chosen deck's
// own screen takes the overview's place (DashboardDeckBeside). What it is
// given and asks for besides: DashboardLayout.
//
//   arrangement      the DashboardArrangement: the deck column's place,
//                    width and hiding
//   showsDeckBeside  the chosen deck's screen takes the overview's place
//   deckBesideStop   that screen's first stop, where the keyboard goes
//                    when the deck column hides from under it
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Account

DashboardLayout {
    id: split

    required property DashboardArrangement arrangement
    required property bool showsDeckBeside
    property Item deckBesideStop: null

    objectName: "splitArrangement"

    // Whether `item` is in the deck column.
    function holdsInDeckColumn(item) {
        for (let node = item; node; node = node.parent) {
            if (node === deckColumn) return true
        }
        return false
    }
    // The deck column's row of the deck `deckId`, or null.
    function deckRowIn(node, deckId) {
        if (node.objectName === "deckRow_" + deckId) return node
        for (let i = 0; i < node.children.length; ++i) {
            const row = deckRowIn(node.children[i], deckId)
            if (row) return row
        }
        return null
    }
    // Where the keyboard goes when the deck beside goes back to the
    // overview: that deck's row in the deck column or, with the column
    // hidden, the toggle that shows it again.
    function focusAfterDeckBeside(deckId, reason) {
        const row = arrangement.deckColumnHidden ? null : deckRowIn(deckColumn, deckId)
        const stop = row ? row.openStop : overviewHeader.toggleButton
        stop.forceActiveFocus(reason)
    }
    // Hides the deck column when it shows, shows it when hidden. Its stops
    // go with it: a keyboard that was on one goes on to the toggle that
    // shows it again or, with a deck beside, to that deck's way back.
    function toggleDeckColumn() {
        const focused = Window.activeFocusItem
        const stranded = !arrangement.deckColumnHidden && holdsInDeckColumn(focused)
        arrangement.toggleDeckColumn()
        if (!stranded) return
        const next = showsDeckBeside && deckBesideStop ? deckBesideStop : overviewHeader.toggleButton
        next.forceActiveFocus(focused.focusReason)
    }

    Rectangle {
        id: deckColumn
        objectName: "deckColumn"
        visible: split.arrangement.deckColumnShown > 0
        x: split.arrangement.deckColumnX
        y: 10
        width: split.arrangement.deckColumnWidth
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
                    deckColumnHidden: split.arrangement.deckColumnHidden
                    onToggleRequested: split.toggleDeckColumn()
                    onImportFileChosen: split.importFileRequested()
                    onImportCodeChosen: split.importCodeRequested()
                    onCreateChosen: function(kind) { split.createRequested(kind) }
                }
                DashboardStateBlock {
                    x: 16
                    width: parent.width - 32
                    viewModel: split.viewModel
                    phase: split.phase
                    visible: split.phase !== "content"
                }
                Item { visible: noDecks.visible; width: 1; height: 16 }
                DashboardNoDecks {
                    id: noDecks
                    x: 16
                    width: parent.width - 32
                    showsWelcome: split.showsWelcome
                    showsKeychainWait: split.showsKeychainWait
                    onStarterDecksRequested: split.starterDecksRequested()
                    onCreateDeckRequested: split.createRequested("deck")
                    onImportFileRequested: split.importFileRequested()
                    onKeychainReadRequested: split.keychainReadRequested()
                }
                DashboardDeckPanel {
                    x: 16
                    width: parent.width - 32
                    viewModel: split.viewModel
                    visible: split.phase === "content"
                    compact: true
                    Component.onCompleted: split.relayDeckPanel(this)
                }
                Item { width: 1; height: 16 }
            }
        }
        KeepFocusInView { flickable: deckScroll.contentItem }
    }

    ScrollView {
        id: overview
        objectName: "overviewPane"
        visible: !split.showsDeckBeside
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
                visible: split.showsBackupPrompt
                onSignIn: split.signInRequested()
                onDismiss: split.backupPromptDismissed()
            }
            SocialFriendsCard {
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                visible: split.showsFriendsCard
                stats: split.viewModel.friendsThisWeek
                onFriendsRequested: split.friendsRequested()
                onFriendRequested: function(userId) { split.friendProfileRequested(userId) }
            }

            DeckListHeader {
                id: overviewHeader
                objectName: "overviewHeader"
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                height: 28
                deckColumnHidden: split.arrangement.deckColumnHidden
                showsCreateMenu: split.arrangement.deckColumnHidden
                onToggleRequested: split.toggleDeckColumn()
                onImportFileChosen: split.importFileRequested()
                onImportCodeChosen: split.importCodeRequested()
                onCreateChosen: function(kind) { split.createRequested(kind) }
            }
            IndeterminateBar {
                visible: split.viewModel.isLoading
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
            }
            StatTiles {
                visible: !split.viewModel.isLoading
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                viewModel: split.viewModel
                onStatsRequested: split.statsRequested()
                onStudyRequested: split.nextStudyRequested()
            }
            HeroPanel {
                visible: !split.viewModel.isLoading
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                viewModel: split.viewModel
                mascotModel: split.mascotModel
                onStudyRequested: split.nextStudyRequested()
            }
            // Comes in from the leading edge as the deck column goes.
            DashboardDeckPanel {
                id: overviewDecks
                objectName: "overviewDeckList"
                viewModel: split.viewModel
                visible: !split.viewModel.isLoading && split.arrangement.deckColumnHidden && split.phase === "content"
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
                compact: split.arrangement.compact
                transformOrigin: Item.Left
                transform: Translate { id: overviewDecksShift }
                ParallelAnimation {
                    id: overviewDecksEntrance
                    MotionAnimation { target: overviewDecks; property: "opacity"; from: 0; to: 1; token: "standardEase" }
                    MotionAnimation { target: overviewDecks; property: "scale"; from: 0.94; to: 1; token: "bouncySpring" }
                    MotionAnimation { target: overviewDecksShift; property: "x"; from: -48; to: 0; token: "bouncySpring" }
                }
                Connections {
                    target: split.arrangement
                    function onDeckColumnHiddenChanged() { if (split.arrangement.deckColumnHidden) overviewDecksEntrance.restart() }
                }
                Component.onCompleted: split.relayDeckPanel(this)
            }
            DashboardActivityCards {
                viewModel: split.viewModel
                onStatsRequested: split.statsRequested()
                visible: !split.viewModel.isLoading && split.viewModel.hasActivity
                anchors.horizontalCenter: parent.horizontalCenter
                width: overviewColumn.itemWidth
            }
        }
    }
    KeepFocusInView { flickable: overview.contentItem }
}
