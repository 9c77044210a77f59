// One deck's screen: the header with the deck's actions, the overview
// panel, the tutor focus line, the current page of card rows with page
// controls, and the add button. Exactly one of the spinner, the problem
// view, the card list and the empty-deck view shows, in that order of
// precedence; a reload keeps the list on screen while it runs.
//
// Other screens are reached by route only: "review" to study the deck, the
// "cardEditor" sheet to add or edit a card, the "shareDeck" sheet. Dialogs
// and sheets go through navigation.overlays.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell
import Travik.Features.DeckDetail

FocusScope {
    id: view

    required property DeckDetailViewModel viewModel
    required property AppServices services
    property var navigation: null
    // The header row names the deck; the tab's own header shows only Back.
    readonly property string title: ""
    property bool lifeDrainMode: false
    property bool loadTimedOut: false
    readonly property bool pageEmpty: viewModel.pageCards.length === 0
    readonly property string phase: viewModel.isLoading && pageEmpty ? (loadTimedOut ? "timedOut" : "loading")
                                  : viewModel.error !== "" ? "error"
                                  : (!pageEmpty || viewModel.cardCount !== 0) ? "list" : "empty"
    readonly property bool textHasFocus: {
        const item = view.Window.activeFocusItem
        return item !== null && item !== undefined && ("cursorPosition" in item) && ("selectByMouse" in item)
    }
    readonly property bool overlaysOpen: navigation !== null && navigation.overlays && navigation.overlays.modal

    objectName: "deckDetailView"
    focus: true

    // Shows the deck; arms the 10-second notice for a load that shows nothing.
    function start() {
        loadTimedOut = false
        viewModel.load()
        loadTimer.restart()
    }
    function retry() {
        loadTimedOut = false
        viewModel.load()
    }
    function study() {
        if (!navigation) return
        const properties = { deckId: viewModel.deckId }
        if (lifeDrainMode) properties.lifeDrainMode = true
        navigation.push("review", properties)
    }
    function openSheetRoute(route, properties) {
        if (!navigation || !services) return null
        const url = services.catalog.routeUrl(route)
        if (url.toString() === "") {
            console.warn("DeckDetail: no sheet is registered for the route " + route)
            return null
        }
        return navigation.overlays.openSheet(Qt.createComponent(url),
                                             Object.assign({ services: services }, properties))
    }
    function openEditor(properties) {
        const sheet = openSheetRoute("cardEditor", properties)
        if (sheet && sheet.saved) sheet.saved.connect(function() { view.viewModel.load() })
    }
    function addCard() { openEditor({ deckId: viewModel.deckId }) }
    // Card generation, drafting into this deck.
    function generate() {
        if (!navigation) return
        const screen = navigation.push("generate", { deckId: viewModel.deckId })
        // As the tutor tab does when it shows the screen.
        if (screen && screen.viewModel) {
            screen.viewModel.loadDocuments()
            screen.viewModel.loadDecks()
        }
    }
    // The occlusion editor for this deck; the list reloads once it made cards.
    function drawOcclusion() {
        const sheet = openSheetRoute("occlusionEditor", { deckId: viewModel.deckId })
        if (sheet && sheet.created) sheet.created.connect(function() { view.viewModel.load() })
    }
    function editCard(cardId) { openEditor({ cardId: cardId }) }
    function confirmDeleteCard(cardId) {
        if (!navigation) return
        navigation.overlays.showDialog({
            title: "Delete this card?",
            message: viewModel.cardDeletionMessage(cardId),
            actions: [
                { title: "Delete", role: "destructive", action: function() { view.viewModel.deleteCard(cardId) } },
                { title: "Cancel", role: "cancel" }
            ]
        })
    }
    function confirmDeleteDeck() {
        if (!navigation) return
        const texts = viewModel.deckDeletionTexts()
        navigation.overlays.showDialog({
            title: texts.title,
            message: texts.message,
            actions: [
                { title: texts.confirm, role: "destructive", action: function() { view.viewModel.deleteDeck() } },
                { title: texts.cancel, role: "cancel" }
            ]
        })
    }
    function moveDeck() {
        if (navigation) navigation.overlays.openSheet(moveSheet)
    }

    // Shown again (back from the review screen): the deck may have changed.
    property bool shownOnce: false
    Component.onCompleted: { shownOnce = true; start() }
    onVisibleChanged: if (visible && shownOnce) start()

    Timer {
        id: loadTimer
        interval: 10000
        onTriggered: if (view.viewModel.isLoading) view.loadTimedOut = true
    }

    Connections {
        target: view.viewModel
        function onDeckDeleted() { if (view.navigation) view.navigation.back() }
    }

    Shortcut {
        sequence: "Ctrl+["
        enabled: view.visible && !view.overlaysOpen && (view.phase === "list" || view.phase === "empty")
        onActivated: if (view.navigation) view.navigation.back()
    }
    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: view.visible && !view.overlaysOpen
        onActivated: view.retry()
    }
    // Delete asks to delete the expanded card, never while text is being edited.
    Shortcut {
        objectName: "deleteShortcut"
        sequences: [StandardKey.Delete]
        enabled: view.visible && !view.overlaysOpen && !view.textHasFocus
                 && view.phase === "list" && view.viewModel.expandedCardId !== ""
        onActivated: view.confirmDeleteCard(view.viewModel.expandedCardId)
    }

    // The screen fades and rises into place each time it is shown.
    PageEntrance {
        id: entrance
        objectName: "deckDetailEntrance"
        anchors.fill: parent

        // ---- loading and problems ----
        BusyIndicator {
            objectName: "deckLoading"
            anchors.centerIn: parent
            running: view.phase === "loading"
            visible: running
            scale: 1.5
            Accessible.name: "Loading cards"
        }

        DeckLoadProblem {
            visible: view.phase === "timedOut" || view.phase === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 480)
            message: view.phase === "timedOut" ? "Loading is taking longer than expected." : view.viewModel.error
            onRetryRequested: view.retry()
        }

        // ---- the header, the overview and the tutor focus (list and empty deck) ----
        Component {
            id: headerBlock
            DeckHeaderBlock {
                width: parent ? parent.width : 0
                viewModel: view.viewModel
                lifeDrainMode: view.lifeDrainMode
                onLifeDrainToggled: function(on) { view.lifeDrainMode = on }
                onStudyRequested: view.study()
                onShareRequested: view.openSheetRoute("shareDeck", { deckId: view.viewModel.deckId,
                                                                      deckName: view.viewModel.displayName })
                onMoveRequested: view.moveDeck()
                onDeleteRequested: view.confirmDeleteDeck()
                onAuditRequested: view.openSheetRoute("deckAudit", { deckId: view.viewModel.deckId,
                                                                      deckName: view.viewModel.deckName })
                onGenerateRequested: view.generate()
                onOcclusionRequested: view.drawOcclusion()
                onExplainRequested: cardId => view.openSheetRoute("explainCard", { cardId: cardId,
                                                                                  deckId: view.viewModel.deckId })
            }
        }

        // ---- the card list ----
        ListView {
            id: cardList
            objectName: "deckCardList"
            visible: view.phase === "list"
            anchors.fill: parent
            anchors.leftMargin: Math.max(16, (parent.width - 960) / 2)
            anchors.rightMargin: anchors.leftMargin
            topMargin: TravikSpacing.sm
            bottomMargin: 100
            spacing: TravikSpacing.sm
            clip: true
            model: view.viewModel.pageCards
            // Every row of the page is made at once and kept (a page holds at
            // most 50), in order, so that Tab goes down the rows rather than
            // in the order rows were made while scrolling.
            displayMarginBeginning: 1000000
            displayMarginEnd: 1000000
            // The page controls were made before the page's rows arrived: they
            // move after them, so that Tab reaches them after the last row.
            function placeFooterLast() {
                const footer = footerItem
                const children = contentItem.children
                if (!footer || children[children.length - 1] === footer) return
                const keyboard = Window.activeFocusItem
                footer.parent = null
                footer.parent = contentItem
                if (keyboard && !keyboard.activeFocus) keyboard.forceActiveFocus(Qt.OtherFocusReason)
            }
            ScrollBar.vertical: TravikScrollBar { policy: ScrollBar.AsNeeded }
            // Rows stop short of the scroll bar.
            readonly property real rowWidth: width - 14
            header: Item {
                width: cardList.rowWidth
                height: headerLoader.height + 8
                Loader { id: headerLoader; width: parent.width; sourceComponent: headerBlock; active: view.phase === "list" }
            }
            delegate: DeckCardRow {
                required property var modelData
                width: cardList.rowWidth
                height: implicitHeight
                card: modelData
                mediaDir: view.viewModel.mediaDir
                expanded: view.viewModel.expandedCardId === modelData.id
                reviews: expanded ? view.viewModel.reviews : []
                totalReviews: view.viewModel.totalReviews
                avgRating: view.viewModel.avgRating
                lastReview: view.viewModel.lastReview
                isLoadingReviews: view.viewModel.isLoadingReviews
                services: view.services
                overlays: view.navigation ? view.navigation.overlays : null
                onToggleExpand: view.viewModel.toggleExpanded(modelData.id)
                onEditRequested: view.editCard(modelData.id)
                onDeleteRequested: view.confirmDeleteCard(modelData.id)
                Component.onCompleted: Qt.callLater(cardList.placeFooterLast)
            }
            footer: Item {
                width: cardList.rowWidth
                height: view.viewModel.totalPages >= 2 ? pager.implicitHeight + 8 : 0
                DeckPaginationControls {
                    id: pager
                    visible: view.viewModel.totalPages >= 2
                    y: 8
                    width: parent.width
                    height: implicitHeight
                    currentPage: view.viewModel.currentPage
                    totalPages: view.viewModel.totalPages
                    busy: view.viewModel.isFetchingPage
                    onPrevious: { view.viewModel.previousPage(); cardList.positionViewAtBeginning() }
                    onNext: { view.viewModel.nextPage() }
                }
            }
            Connections {
                target: view.viewModel
                function onPageChanged() { cardList.positionViewAtBeginning() }
            }
        }
        KeepFocusInView { flickable: cardList }

        // ---- the empty deck ----
        Column {
            objectName: "deckEmpty"
            visible: view.phase === "empty"
            anchors.fill: parent
            anchors.leftMargin: Math.max(16, (parent.width - 960) / 2)
            anchors.rightMargin: anchors.leftMargin
            anchors.topMargin: TravikSpacing.sm
            spacing: TravikSpacing.xl
            Loader { width: parent.width; sourceComponent: headerBlock; active: view.phase === "empty" }
            EmptyStateView {
                width: parent.width
                height: implicitHeight
                icon: "tray"
                title: "No cards in this deck yet"
                bodyText: "Add your first card or generate cards with AI to start studying."
                primaryCTA: ({ label: "Add card", systemImage: "plus", action: function() { view.addCard() } })
                mascotMood: "encouraging"
            }
        }

        FloatingActionButton {
            objectName: "addCardButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: TravikSpacing.xl
            anchors.bottomMargin: 48
            Accessible.name: "Add card"
            onClicked: view.addCard()
        }

        Component {
            id: moveSheet
            MoveToFolderSheet {
                id: deckMoveSheet
                deckName: view.viewModel.displayName
                rows: view.viewModel.moveDestinations()
                onMoveRequested: function(parentId) { view.viewModel.moveDeck(parentId) }
                Connections {
                    target: view.viewModel
                    function onMoveFinished(error) { deckMoveSheet.finish(error) }
                }
            }
        }
    }
}
