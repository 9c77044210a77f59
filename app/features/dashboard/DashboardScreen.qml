// The "dashboard" tab: the home screen over the application's services.
// Here the view's requests become sheets, dialogs, toasts and other
// screens: study opens the review session on the deck, a deck opens its
// own screen, deck files are imported, and moves and deletes are asked of
// the view model. Screens of other features are reached by route name only.
import QtQuick
import QtQuick.Dialogs
import Travik.UI
import Travik.Shell
import Travik.Features.Dashboard

DashboardView {
    id: screen

    required property AppServices services
    property var navigation: null
    readonly property var overlays: navigation ? navigation.overlays : null
    // The move sheet waiting for the outcome of its move.
    property var pendingMoveSheet: null
    property bool celebrationsChecked: false

    viewModel: DashboardViewModel { services: screen.services }
    Component.onCompleted: viewModel.load(false)

    function toast(message) { services.appState.showToast(message, "warning") }

    // The celebrations are the mascot feature's overlays; until they exist
    // a celebration toast stands in for each.
    function celebrate(message) { services.appState.showToast(message, "celebration") }

    // Run each time the screen comes up, and once the first load has ended.
    function checkCelebrations() {
        const mascot = services.appState.mascot
        const away = mascot && mascot.daysSinceReview !== undefined ? mascot.daysSinceReview : 0
        const found = viewModel.checkCelebrations(away, false)
        if (found.kind === "welcomeBack") celebrate("Welcome back! " + found.days + " days away — let's pick up where you left off.")
        else if (found.kind === "perfectDay") celebrate("Perfect day: " + found.cards + " cards reviewed, nothing left due.")
        else if (found.kind === "levelUp") celebrate("Level " + found.level + "! +" + found.bonusGems + " bonus gems")
    }

    function showStreakCelebration() {
        const result = viewModel.streakCelebration
        if (result.milestone === undefined) return
        if (result.milestone > 0) celebrate(result.milestone + "-day streak! +" + result.bonusGems + " gems")
        else if (result.freezeUsed) celebrate("A streak freeze kept your " + viewModel.streak + "-day streak alive.")
        viewModel.consumeStreakCelebration()
    }

    onVisibleChanged: if (visible && viewModel.hasLoadedOnce) checkCelebrations()

    // Opens another feature's sheet; null when that feature is not there.
    function openRouteSheet(route, properties) {
        const url = services.catalog.routeUrl(route)
        if (!overlays || url.toString() === "") return null
        return overlays.openSheet(Qt.createComponent(url), properties)
    }

    function importFile(url) {
        const text = url.toString()
        const path = text.startsWith("file:") ? decodeURIComponent(text.replace(/^file:\/\//, "")) : text
        if (openRouteSheet("importShare", { services: services, filePath: path, navigation: navigation })) return
        viewModel.importFile(url)
    }

    function confirmDelete(deck) {
        const texts = viewModel.deleteDialogTexts(deck.id)
        overlays.showDialog({
            title: texts.title,
            message: texts.message,
            actions: [
                { title: texts.confirm, role: "destructive", action: function() { screen.viewModel.deleteDeck(deck.id) } },
                { title: texts.cancel, role: "cancel" }
            ]
        })
    }

    function openMoveSheet(deck) {
        const sheet = overlays.openSheet(moveSheet, { deck: deck, allDecks: viewModel.allDecks })
        if (!sheet) return
        sheet.moveRequested.connect(function(parentId) {
            screen.pendingMoveSheet = sheet
            if (!screen.viewModel.moveDeck(deck.id, parentId)) {
                screen.pendingMoveSheet = null
                sheet.finish("")
            }
        })
        sheet.closed.connect(function() { if (screen.pendingMoveSheet === sheet) screen.pendingMoveSheet = null })
    }

    function showImportReport() {
        const sheet = overlays ? overlays.openSheet(reportSheet, { report: viewModel.lastImportReport }) : null
        if (sheet) sheet.closed.connect(function() { screen.viewModel.dismissImportReport() })
    }

    onStudyRequested: function(deckId) { if (navigation) navigation.push("review", { deckId: deckId }) }
    onDeckSelected: function(deckId) { if (navigation) navigation.push("deckDetail", { deckId: deckId }) }
    onStatsRequested: services.appState.selectTab("insights")
    // The first run's starter-deck panel, pushed in this tab: its import
    // comes back here to the deck-file picker; once it has finished the
    // dashboard loads afresh.
    onStarterDecksRequested: {
        const panel = navigation ? navigation.push("starterDeckSetup", {}) : null
        if (!panel) return
        panel.importRequested.connect(function() {
            screen.navigation.back()
            filePicker.open()
        })
        panel.finished.connect(function() { screen.viewModel.load(true) })
    }
    onCreateRequested: function(kind) {
        if (overlays) overlays.openSheet(createSheet, { viewModel: screen.viewModel, kind: kind })
    }
    onImportFileRequested: filePicker.open()
    onImportCodeRequested: {
        if (!openRouteSheet("importShare", { services: services, filePath: "", navigation: navigation }))
            toast("Importing from a share code is not available yet.")
    }
    onShareRequested: function(deck) {
        if (!openRouteSheet("shareDeck", { services: services, deckId: deck.id }))
            toast("Sharing is not available yet.")
    }
    onDeleteRequested: function(deck) { if (overlays) confirmDelete(deck) }
    onMoveRequested: function(deck) { if (overlays) openMoveSheet(deck) }
    // Only ids of the dashboard's own decks move; the view model refuses
    // the rest, a drop on the deck itself and one on its current parent.
    onDeckDropped: function(draggedId, targetId) { viewModel.moveDeck(draggedId, targetId) }

    Connections {
        target: screen.viewModel
        function onMoveFinished(error) {
            if (error !== "") screen.toast(error)
            if (screen.pendingMoveSheet) {
                screen.pendingMoveSheet.finish(error)
                screen.pendingMoveSheet = null
            }
        }
        function onImportReportChanged() {
            if (screen.viewModel.showDiffReport) {
                screen.viewModel.showDiffReport = false
                screen.showImportReport()
            }
        }
        function onStreakCelebrationChanged() { screen.showStreakCelebration() }
        function onLoadingChanged() {
            if (screen.viewModel.hasLoadedOnce && !screen.celebrationsChecked) {
                screen.celebrationsChecked = true
                screen.checkCelebrations()
            }
        }
        function onStatsChanged() {
            screen.services.appState.streak = screen.viewModel.streak
            screen.services.appState.gems = screen.viewModel.gems
        }
    }

    // A review the shell asked for starts once decks with something to study arrive.
    Connections {
        target: screen.viewModel
        function onDeckRowsChanged() {
            if (!screen.services.appState.autoStartReviewOnAppear || screen.viewModel.deckCount === 0) return
            if (screen.viewModel.nextStudyDeckId === "") return
            screen.services.appState.autoStartReviewOnAppear = false
            autoStart.restart()
        }
    }
    Timer {
        id: autoStart
        interval: 300
        onTriggered: screen.startNextStudyDeck()
    }

    FileDialog {
        id: filePicker
        title: "Import Deck"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Deck files (*.apkg *.colpkg *.travik *.APKG *.COLPKG *.TRAVIK)"]
        onAccepted: screen.importFile(selectedFile)
    }

    Component { id: createSheet; CreateDeckSheet {} }
    Component { id: moveSheet; MoveDeckSheet {} }
    Component { id: reportSheet; ImportReportSheet {} }
}
