// The dashboard's deck and file actions as sheets and dialogs: the create
// sheet, the deck-file picker and import (the sharing feature's import
// sheet when it is there, else the view model's own import and its
// report), the share and share-code sheets of other features by route, the
// move sheet and the delete confirmation.
//
//   services    the application's services (the routes of other features)
//   viewModel   the screen's DashboardViewModel
//   overlays    the overlay host; null: no sheet or dialog opens
//   navigation  the tab's host, handed to the import sheet (may be null)
import QtQuick
import QtQuick.Dialogs
import Travik.UI
import Travik.Shell
import Travik.Features.Dashboard

Item {
    id: actions

    required property AppServices services
    required property DashboardViewModel viewModel
    property var overlays: null
    property var navigation: null

    // What could not be done, for the learner to read (a failed move, a
    // feature that is not there).
    signal warning(string message)

    // The move sheet waiting for the outcome of its move.
    property var pendingMoveSheet: null

    // Opens another feature's sheet; null when that feature is not there.
    function openRouteSheet(route, properties) {
        const url = services.catalog.routeUrl(route)
        if (!overlays || url.toString() === "") return null
        return overlays.openSheet(Qt.createComponent(url), properties)
    }

    function pickFile() { filePicker.open() }

    function importFile(url) {
        const text = url.toString()
        const path = text.startsWith("file:") ? decodeURIComponent(text.replace(/^file:\/\//, "")) : text
        if (openRouteSheet("importShare", { services: services, filePath: path, navigation: navigation })) return
        viewModel.importFile(url)
    }

    function importCode() {
        if (!openRouteSheet("importShare", { services: services, filePath: "", navigation: navigation }))
            warning("Importing from a share code is not available yet.")
    }

    function share(deck) {
        if (!openRouteSheet("shareDeck", { services: services, deckId: deck.id, deckName: deck.displayName }))
            warning("Sharing is not available yet.")
    }

    function create(kind) {
        if (overlays) overlays.openSheet(createSheet, { viewModel: viewModel, kind: kind })
    }

    function confirmDelete(deck) {
        const texts = viewModel.deleteDialogTexts(deck.id)
        overlays.showDialog({
            title: texts.title,
            message: texts.message,
            actions: [
                { title: texts.confirm, role: "destructive", action: function() { actions.viewModel.deleteDeck(deck.id) } },
                { title: texts.cancel, role: "cancel" }
            ]
        })
    }

    function openMoveSheet(deck) {
        const sheet = overlays.openSheet(moveSheet, { deckName: deck.displayName, rows: viewModel.moveDestinations(deck.id) })
        if (!sheet) return
        sheet.moveRequested.connect(function(parentId) {
            actions.pendingMoveSheet = sheet
            if (!actions.viewModel.moveDeck(deck.id, parentId)) {
                actions.pendingMoveSheet = null
                sheet.finish("")
            }
        })
        sheet.closed.connect(function() { if (actions.pendingMoveSheet === sheet) actions.pendingMoveSheet = null })
    }

    function showImportReport() {
        const sheet = overlays ? overlays.openSheet(reportSheet, { report: viewModel.lastImportReport }) : null
        if (sheet) sheet.closed.connect(function() { actions.viewModel.dismissImportReport() })
    }

    Connections {
        target: actions.viewModel
        function onMoveFinished(error) {
            if (error !== "") actions.warning(error)
            if (actions.pendingMoveSheet) {
                actions.pendingMoveSheet.finish(error)
                actions.pendingMoveSheet = null
            }
        }
        function onImportReportChanged() {
            if (actions.viewModel.showDiffReport) {
                actions.viewModel.showDiffReport = false
                actions.showImportReport()
            }
        }
    }

    TravikFileDialog {
        id: filePicker
        title: "Import Deck"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Deck files (*.apkg *.colpkg *.travik *.APKG *.COLPKG *.TRAVIK)"]
        onAccepted: actions.importFile(selectedFile)
    }

    Component { id: createSheet; CreateDeckSheet {} }
    Component { id: moveSheet; MoveToFolderSheet {} }
    Component { id: reportSheet; ImportReportSheet {} }
}
