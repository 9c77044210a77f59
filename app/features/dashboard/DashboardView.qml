// The home screen's arrangements. A learner without decks first meets the
// starter-deck panel, filling the screen. From 1160 points wide: a deck
// column (which can be hidden) beside an overview pane with the tiles, the
// hero panel and the activity cards, or beside the chosen deck's own
// screen. Narrower: one scrolling column with the same parts and the deck
// list, and a floating create-or-import button (only once there is a
// deck). Without decks, once the starter panel is skipped: the welcome card
// with its ways to a first deck, in the deck column of the split
// arrangement or in the single column. In each place exactly one of loading,
// error, decks and the empty state shows, in that order of precedence. The
// view only reports what the learner asked for; the screen opens sheets,
// dialogs and other screens. Deck names, messages and error texts are
// outside text: plain text.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Dashboard
import Travik.Features.Account

Item {
    id: view

    required property DashboardViewModel viewModel
    // The account view model, for the backup prompt (null: no prompt).
    property var account: null
    // The application's mascot model for the hero's mascot (may be null).
    property var mascotModel: null
    readonly property string title: "Decks"
    // Before the first measurement the split arrangement is assumed.
    readonly property bool useSplitView: width <= 0 || width >= 1160
    // The deck whose own screen is open: beside the deck column in the
    // split arrangement, pushed over the single column. Empty: none.
    property string selectedDeckId: ""
    // The starter-deck panel greets a learner without decks until it is
    // skipped (for this screen's life only). The screen says whether the
    // panel can be built, and holds it while it installs a deck.
    property bool starterPanelAvailable: false
    property bool starterPanelSkipped: false
    property bool starterPanelBusy: false
    readonly property bool showsStarterPanel: starterPanelAvailable && !starterPanelSkipped
        && (starterPanelBusy || (!viewModel.isLoading && viewModel.error === "" && viewModel.deckCount === 0
                                 && !keychainHoldsDecks))
    // A stored sign-in the locked keychain keeps from us: the decks on this
    // computer are that account's, so none shows until it is read.
    readonly property bool keychainHoldsDecks: account !== null && !account.signedIn
                                               && account.keychainHoldsAccount === true
    // After the skip: the welcome card with its ways to a first deck, in
    // the deck column or the single column; the keychain's card instead
    // while it holds the account's decks.
    readonly property bool showsEmptyDashboard: state_ === "empty" && !showsStarterPanel && !keychainHoldsDecks
    readonly property bool showsKeychainLocked: state_ === "empty" && keychainHoldsDecks && !showsStarterPanel
    readonly property bool showsColumns: !showsStarterPanel
    // Where the screen puts the starter panel and the deck beside the column.
    readonly property Item starterPanelSlot: starterSlot
    readonly property Item deckDetailSlot: detailContent
    // The chosen deck's screen is in the slot (the screen decides).
    property bool deckShownBeside: false
    readonly property bool showsDeckBeside: deckShownBeside && selectedDeckId !== ""
    // The deck column grows with the window, from 300 points at the split's
    // threshold to its widest, 460, at 1440.
    readonly property real deckColumnWidth: Math.max(300, Math.min(460, width * 0.32))
    property bool deckColumnHidden: false
    // 1 while the deck column shows, 0 while it is hidden; it springs
    // between the two, at once with reduced motion.
    property real deckColumnShown: deckColumnHidden ? 0 : 1
    Behavior on deckColumnShown {
        enabled: !TravikAccessibility.reduceMotion
        MotionAnimation { token: "standardSpring" }
    }
    // The arrangement after the starter panel's skip fades in.
    property real arrangementOpacity: 1
    MotionAnimation {
        id: skipFade
        target: view
        property: "arrangementOpacity"
        from: 0
        to: 1
        token: "standardEase"
    }
    function skipStarterPanel() {
        starterPanelSkipped = true
        if (!TravikAccessibility.reduceMotion) skipFade.restart()
    }
    // Hides the deck column when it shows, shows it when hidden.
    function toggleDeckColumn() { deckColumnHidden = !deckColumnHidden }
    readonly property string state_: viewModel.isLoading ? "loading"
                                   : viewModel.error !== "" ? "error"
                                   : viewModel.deckCount > 0 ? "content" : "empty"
    readonly property bool compactTier: TravikLayout.layoutTier === "compact"
    readonly property bool streakAtRisk: viewModel.streak > 0 && viewModel.studiedToday === 0
    readonly property bool showsFriendsCard: account !== null && account.signedIn && viewModel.friendsThisWeek.length > 0
    // The hour decides how urgent the streak warning sounds.
    property date now: new Date()

    signal studyRequested(string deckId)
    signal deckSelected(string deckId)
    signal createRequested(string kind)
    signal importFileRequested()
    signal importCodeRequested()
    signal deleteRequested(var deck)
    signal shareRequested(var deck)
    signal moveRequested(var deck)
    signal deckDropped(string draggedId, string targetId)
    signal statsRequested()
    signal starterDecksRequested()
    signal friendsRequested()
    signal friendProfileRequested(string userId)

    objectName: "dashboardView"

    function startNextStudyDeck() {
        if (viewModel.nextStudyDeckId !== "") studyRequested(viewModel.nextStudyDeckId)
    }

    // ---- parts shared by both arrangements --------------------------------

    component StateBlock: Item {
        id: block
        implicitHeight: view.state_ === "loading" ? 64 : view.state_ === "error" ? errorColumn.implicitHeight + 32
                      : 0
        IndeterminateBar {
            objectName: "dashboardLoading"
            visible: view.state_ === "loading"
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 32 }
        }
        Column {
            id: errorColumn
            objectName: "dashboardError"
            visible: view.state_ === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 440)
            spacing: 16
            SymbolIcon {
                objectName: "dashboardErrorSymbol"
                anchors.horizontalCenter: parent.horizontalCenter
                name: "exclamationmark.triangle.fill"
                size: 48
                color: TravikColor.warning
            }
            Text {
                objectName: "dashboardErrorTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Something went wrong"
                textFormat: Text.PlainText
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "dashboardErrorText"
                x: 32
                width: parent.width - 64
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: view.viewModel.error
                textFormat: Text.PlainText
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            LiquidButton {
                objectName: "dashboardRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Try Again"
                onClicked: view.viewModel.load(true)
            }
        }
    }

    // The welcome card of a learner without decks, where the decks would be.
    component FirstDeckWays: EmptyDashboard {
        visible: view.showsEmptyDashboard
        onStarterDecksRequested: view.starterDecksRequested()
        onCreateDeckRequested: view.createRequested("deck")
        onImportRequested: view.importFileRequested()
    }

    component KeychainWait: LockedKeychainDecks {
        visible: view.showsKeychainLocked
        onUnlockRequested: view.account.readKeychainAgain()
    }

    component DeckPanel: GlassPanel {
        id: panel
        property bool compact: false
        tier: "light"
        implicitHeight: deckList.implicitHeight
        clip: true
        DeckList {
            id: deckList
            width: panel.width
            rows: view.viewModel.deckRows
            compact: panel.compact
            formatter: view.viewModel
            onToggleCollapse: function(id) { view.viewModel.toggleCollapsed(id) }
            onStudy: function(id) { view.studyRequested(id) }
            onSelected: function(id) { view.deckSelected(id) }
            onDeleteRequested: function(deck) { view.deleteRequested(deck) }
            onShare: function(deck) { view.shareRequested(deck) }
            onNewFolder: view.createRequested("folder")
            onMoveRequested: function(deck) { view.moveRequested(deck) }
            onDropped: function(dragged, target) { view.deckDropped(dragged, target) }
        }
    }

    component ActivityCards: Column {
        spacing: TravikSpacing.xl
        StreakCard {
            width: parent.width
            streak: view.viewModel.streak
            longestStreak: view.viewModel.longestStreak
            info: { view.viewModel.streak; view.viewModel.longestStreak; view.viewModel.heatmapCounts
                    return view.viewModel.streakCard() }
            atRisk: view.streakAtRisk
        }
        // Both cards shrink and glow while pressed and tilt towards the
        // pointer; their own clicks still open the insights tab.
        TiltOnHover {
            objectName: "activityHeatmapTilt"
            width: parent.width
            height: heatmapCard.implicitHeight
            TapPulse {
                objectName: "activityHeatmapPulse"
                anchors.fill: parent
                ActivityHeatmapCard {
                    id: heatmapCard
                    anchors.fill: parent
                    counts: view.viewModel.heatmapCounts
                    onClicked: view.statsRequested()
                }
            }
        }
        TiltOnHover {
            objectName: "reviewForecastTilt"
            width: parent.width
            height: forecastCard.implicitHeight
            TapPulse {
                objectName: "reviewForecastPulse"
                anchors.fill: parent
                ReviewForecastCard {
                    id: forecastCard
                    anchors.fill: parent
                    days: view.viewModel.forecast
                    onClicked: view.statsRequested()
                }
            }
        }
    }

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "dashboardEntrance"
        anchors.fill: parent

        // ---- split arrangement -------------------------------------------------

        Item {
            id: split
            objectName: "splitArrangement"
            visible: view.useSplitView && view.showsColumns
            opacity: view.arrangementOpacity
            anchors.fill: parent

            Rectangle {
                id: deckColumn
                objectName: "deckColumn"
                visible: view.deckColumnShown > 0
                // Slides out to the left as it hides.
                x: 10 - (1 - view.deckColumnShown) * (view.deckColumnWidth + 10)
                y: 10
                width: view.deckColumnWidth
                height: parent.height - 20
                radius: TravikRadius.xl
                color: Qt.rgba(TravikColor.backgroundIndigo.r, TravikColor.backgroundIndigo.g, TravikColor.backgroundIndigo.b, 0.55)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.12 * 0.55)
                clip: true

                ScrollView {
                    anchors.fill: parent
                    contentWidth: availableWidth
                    Column {
                        width: deckColumn.width
                        DeckListHeader {
                            objectName: "deckColumnHeader"
                            x: 16
                            width: parent.width - 32
                            height: 36
                            deckColumnHidden: view.deckColumnHidden
                            onToggleRequested: view.toggleDeckColumn()
                            onImportFileChosen: view.importFileRequested()
                            onImportCodeChosen: view.importCodeRequested()
                            onCreateChosen: function(kind) { view.createRequested(kind) }
                        }
                        StateBlock {
                            x: 16
                            width: parent.width - 32
                            visible: view.state_ !== "content"
                        }
                        Item { visible: view.showsEmptyDashboard || view.showsKeychainLocked; width: 1; height: 16 }
                        FirstDeckWays {
                            x: 16
                            width: parent.width - 32
                        }
                        KeychainWait {
                            x: 16
                            width: parent.width - 32
                        }
                        DeckPanel {
                            x: 16
                            width: parent.width - 32
                            visible: view.state_ === "content"
                            compact: true
                        }
                        Item { width: 1; height: 16 }
                    }
                }
            }

            ScrollView {
                id: overview
                objectName: "overviewPane"
                visible: !view.showsDeckBeside
                anchors.left: deckColumn.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                contentWidth: availableWidth
                Column {
                    id: overviewColumn
                    width: overview.availableWidth
                    topPadding: 16
                    bottomPadding: 32
                    spacing: TravikSpacing.xxl
                    readonly property real itemWidth: Math.min(width - 64, 680)

                    BackupPromptCard {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                        visible: view.account !== null && view.account.backupPromptVisible
                        onSignIn: view.account.showAuthSheet = true
                        onDismiss: view.account.dismissBackupCTA()
                    }
                    SocialFriendsCard {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                        visible: view.showsFriendsCard
                        stats: view.viewModel.friendsThisWeek
                        onFriendsRequested: view.friendsRequested()
                        onFriendRequested: function(userId) { view.friendProfileRequested(userId) }
                    }

                    DeckListHeader {
                        objectName: "overviewHeader"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                        height: 28
                        deckColumnHidden: view.deckColumnHidden
                        showsCreateMenu: view.deckColumnHidden
                        onToggleRequested: view.toggleDeckColumn()
                        onImportFileChosen: view.importFileRequested()
                        onImportCodeChosen: view.importCodeRequested()
                        onCreateChosen: function(kind) { view.createRequested(kind) }
                    }
                    IndeterminateBar {
                        visible: view.viewModel.isLoading
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                    }
                    StatTiles {
                        visible: !view.viewModel.isLoading
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                        viewModel: view.viewModel
                        onStatsRequested: view.statsRequested()
                        onStudyRequested: view.startNextStudyDeck()
                    }
                    HeroPanel {
                        visible: !view.viewModel.isLoading
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                        viewModel: view.viewModel
                        mascotModel: view.mascotModel
                        onStudyRequested: view.startNextStudyDeck()
                    }
                    // Comes in from the leading edge as the deck column goes.
                    DeckPanel {
                        id: overviewDecks
                        objectName: "overviewDeckList"
                        visible: !view.viewModel.isLoading && view.deckColumnHidden && view.state_ === "content"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                        compact: view.compactTier
                        transformOrigin: Item.Left
                        transform: Translate { id: overviewDecksShift }
                        ParallelAnimation {
                            id: overviewDecksEntrance
                            MotionAnimation { target: overviewDecks; property: "opacity"; from: 0; to: 1; token: "standardEase" }
                            MotionAnimation { target: overviewDecks; property: "scale"; from: 0.94; to: 1; token: "bouncySpring" }
                            MotionAnimation { target: overviewDecksShift; property: "x"; from: -48; to: 0; token: "bouncySpring" }
                        }
                        Connections {
                            target: view
                            function onDeckColumnHiddenChanged() { if (view.deckColumnHidden) overviewDecksEntrance.restart() }
                        }
                    }
                    ActivityCards {
                        visible: !view.viewModel.isLoading && view.viewModel.hasActivity
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: overviewColumn.itemWidth
                    }
                }
            }
        }

        // The chosen deck's own screen, beside the deck column, in place of the
        // overview; its back returns to the overview. Outside the split so that
        // the screen stays shown while it moves to or from the single column.
        Item {
            id: detailColumn
            objectName: "deckDetailColumn"
            visible: view.showsDeckBeside
            opacity: view.arrangementOpacity
            x: deckColumn.x + deckColumn.width
            width: parent.width - x
            height: parent.height

            Item {
                id: detailBar
                anchors.left: parent.left
                anchors.right: parent.right
                height: 44
                KeyboardButton {
                    id: detailBack
                    objectName: "backButton"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    padding: 6
                    opacity: pressed ? 0.6 : (hovered ? 0.85 : 1.0)
                    Accessible.name: "Back to decks"
                    onClicked: view.selectedDeckId = ""
                    contentItem: Row {
                        spacing: TravikSpacing.xs
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.left"
                            size: 13
                            bold: true
                            color: TravikColor.accent
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: view.title
                            textFormat: Text.PlainText
                            font: TravikFont.bodySemibold
                            color: TravikColor.accent
                        }
                    }
                    background: Item {}
                }
            }
            Item {
                id: detailContent
                anchors.top: detailBar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }

        // ---- single column -----------------------------------------------------

        Item {
            id: single
            objectName: "singleColumn"
            visible: !view.useSplitView && view.showsColumns
            opacity: view.arrangementOpacity
            anchors.fill: parent

            StateBlock {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 680)
                visible: view.state_ !== "content"
            }
            FirstDeckWays {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 560)
            }
            KeychainWait {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 560)
            }

            ScrollView {
                id: column
                objectName: "singleColumnScroll"
                visible: view.state_ === "content"
                anchors.fill: parent
                contentWidth: availableWidth
                Column {
                    id: sections
                    objectName: "singleColumnSections"
                    width: column.availableWidth
                    topPadding: 8
                    spacing: TravikSpacing.xl
                    readonly property real itemWidth: Math.min(width - 32, 680)

                    BackupPromptCard {
                        objectName: "singleColumnBackupPrompt"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: sections.itemWidth
                        visible: view.account !== null && view.account.backupPromptVisible
                        onSignIn: view.account.showAuthSheet = true
                        onDismiss: view.account.dismissBackupCTA()
                    }
                    StatTiles {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: sections.itemWidth
                        compact: view.compactTier
                        viewModel: view.viewModel
                        onStatsRequested: view.statsRequested()
                        onStudyRequested: view.startNextStudyDeck()
                    }
                    // Shrinks and glows while pressed and tilts towards the
                    // pointer; its study and close buttons keep their clicks.
                    TiltOnHover {
                        objectName: "streakAtRiskTilt"
                        visible: view.viewModel.streakAtRiskMessage !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: sections.itemWidth
                        height: streakAlert.implicitHeight
                        TapPulse {
                            objectName: "streakAtRiskPulse"
                            anchors.fill: parent
                            StreakAtRiskCard {
                                id: streakAlert
                                anchors.fill: parent
                                message: view.viewModel.streakAtRiskMessage
                                urgent: view.now.getHours() > 17
                                onDismissRequested: view.viewModel.dismissStreakAlert()
                                onStudyRequested: view.startNextStudyDeck()
                            }
                        }
                    }
                    SocialFriendsCard {
                        objectName: "singleColumnFriendsCard"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: sections.itemWidth
                        visible: view.showsFriendsCard
                        stats: view.viewModel.friendsThisWeek
                        onFriendsRequested: view.friendsRequested()
                        onFriendRequested: function(userId) { view.friendProfileRequested(userId) }
                    }
                    // The compact tier lists the decks first, the others the hero.
                    Column {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: sections.itemWidth
                        spacing: TravikSpacing.xl
                        HeroPanel {
                            id: heroFirst
                            visible: !view.compactTier
                            width: parent.width
                            viewModel: view.viewModel
                            mascotModel: view.mascotModel
                            onStudyRequested: view.startNextStudyDeck()
                        }
                        DeckPanel {
                            width: parent.width
                            compact: view.compactTier
                        }
                        HeroPanel {
                            visible: view.compactTier
                            width: parent.width
                            compact: true
                            viewModel: view.viewModel
                            mascotModel: view.mascotModel
                            onStudyRequested: view.startNextStudyDeck()
                        }
                    }
                    ActivityCards {
                        visible: view.viewModel.hasActivity
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: sections.itemWidth
                    }
                    // The last section scrolls clear of the floating button.
                    Item { width: 1; height: fab.height + fab.anchors.bottomMargin + 16 }
                }
            }
        }

        // ---- no decks yet ------------------------------------------------------

        // The starter-deck panel fills the screen; the screen builds it here.
        Item {
            id: starterSlot
            objectName: "starterPanelSlot"
            visible: view.showsStarterPanel
            anchors.fill: parent
        }

        // The floating create-or-import button: over the single column once
        // there is a deck (the welcome card has its own ways).
        FloatingActionButton {
            id: fab
            // The one "+" on screen carries the name "addMenuButton".
            objectName: visible ? "addMenuButton" : "floatingCreateButton"
            visible: single.visible && view.state_ === "content"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 24
            anchors.bottomMargin: 48
            systemImage: "plus"
            Accessible.name: "Create or import deck"
            Accessible.description: "Opens options to create a new deck or import one"
            onClicked: floatingMenu.popup(fab, 0, -floatingMenu.implicitHeight)
            CreateImportMenu {
                id: floatingMenu
                objectName: "floatingCreateMenu"
                floatingOrder: true
                onImportFileChosen: view.importFileRequested()
                onImportCodeChosen: view.importCodeRequested()
                onCreateChosen: function(kind) { view.createRequested(kind) }
            }
        }
    }
}
