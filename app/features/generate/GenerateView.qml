// Card generation: sources in (files dropped or chosen), the target deck,
// Generate (the newest source) or a batch over every source, the job's
// steps, its failure, the staging area of drafted cards, quick add of one
// card by hand, and a confirmation banner. Each section is a component of
// its own file here and is handed the part of the screen's view model it
// shows, typed (viewModel.sources, .jobs, .staging, .quickEntry,
// .topicCards, .pictures; both where it shows two); the deck options and the
// inline error show the view model's own deck and error, so they take the
// view model. This view lays the sections out in one scrolling column and
// brings what a job shows into sight.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtWebEngine
import Travik.UI
import Travik.Mascot
import Travik.Features.Generate

Item {
    id: view
    required property GenerateViewModel viewModel
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property string generationState: viewModel.jobs.generationState
    readonly property bool showHero: viewModel.sources.documentCount === 0 && generationState === "idle"
    // The job's own failure has its panel; other errors show inline.
    readonly property string inlineError: generationState === "error" ? "" : viewModel.error
    // The host of sheets (set by the tab) and the application's services:
    // what opens the card editor's occlusion editor.
    property var navigation: null
    property var appServices: null

    objectName: "generateView"

    WebEngineProfile {
        id: cardProfile
        offTheRecord: true
    }

    // The occlusion editor of the card editor, as a sheet, for the chosen
    // deck; the decks' counts are reloaded when it has made cards.
    function openOcclusionEditor() {
        if (!viewModel.requireChosenDeck() || !navigation || !appServices) return null
        const url = appServices.catalog.routeUrl("occlusionEditor")
        if (url.toString() === "") return null
        const sheet = navigation.overlays.openSheet(Qt.createComponent(url),
                                                    { services: appServices, deckId: viewModel.selectedDeckId })
        if (sheet && sheet.created) sheet.created.connect(function() { view.viewModel.loadDecks() })
        return sheet
    }

    // Scrolls the column so that `item` is in sight (as much of it as fits,
    // its top first); an item in a row of the drafts' list is first brought
    // into the list's own view.
    function reveal(item) {
        stagingArea.reveal(item)
        const top = item.mapToItem(column, 0, 0).y + column.y - 16
        const bottom = top + item.height + 32
        if (top < flick.contentY) flick.contentY = Math.max(0, top)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(top, flick.contentHeight - flick.height))
    }
    // What a job brings (its steps, its failure, the drafts) comes into
    // view once the column has laid it out.
    // The picture picker of one draft, as a sheet over the window. The screen
    // that embeds this view gives it its tab's navigation.
    function openImagePicker(cardId) {
        const navigation = ("navigation" in view) ? view.navigation : null
        const services = viewModel.services
        if (!navigation || !services) return
        const url = services.catalog.routeUrl("webImagePicker")
        if (url.toString() === "") return
        navigation.overlays.openSheet(Qt.createComponent(url),
                                      { services: services, viewModel: viewModel.pictures, cardId: cardId })
    }
    // What just appeared is laid out on a coming frame, later on a busy
    // machine; a second look puts right what the first one saw too early.
    function revealSoon(item) {
        revealTimer.target = item
        revealTimer.passes = 0
        revealTimer.interval = 80
        revealTimer.restart()
    }
    Timer {
        id: revealTimer
        property Item target: null
        property int passes: 0
        onTriggered: {
            if (target && target.visible) view.reveal(target)
            if (++passes < 2) {
                interval = 400
                restart()
            }
        }
    }

    Flickable {
        id: flick
        objectName: "generateFlick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(560, flick.width - 32)
            x: (flick.width - width) / 2
            y: 24
            spacing: TravikSpacing.xl

            // ---- hero ----
            GenerateHero {
                Layout.fillWidth: true
                visible: view.showHero
            }

            // ---- composer: SOURCE ----
            ColumnLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                TrBrainSectionLabel { Layout.fillWidth: true; text: "SOURCE" }
                DocumentUploadPanel {
                    id: uploadPanel
                    Layout.fillWidth: true
                    viewModel: view.viewModel.sources
                }
                QuickAddSection {
                    Layout.fillWidth: true
                    viewModel: view.viewModel.quickEntry
                }
            }

            // ---- the smart source field: a web or video link, or a topic ----
            SmartSourceComposer {
                Layout.fillWidth: true
                Layout.topMargin: -TravikSpacing.lg
                sources: view.viewModel.sources
                topicCards: view.viewModel.topicCards
            }

            // ---- composer: OPTIONS ----
            GenerateOptionsSection {
                Layout.fillWidth: true
                viewModel: view.viewModel
                onOcclusionEditorRequested: view.openOcclusionEditor()
            }

            // ---- inline error ----
            GenerateInlineError {
                Layout.fillWidth: true
                visible: view.inlineError !== ""
                viewModel: view.viewModel
                message: view.inlineError
            }

            // ---- Generate and batch ----
            GenerateActions {
                Layout.fillWidth: true
                sources: view.viewModel.sources
                jobs: view.viewModel.jobs
            }

            // ---- SOURCES ----
            GenerateSourcesSection {
                Layout.fillWidth: true
                viewModel: view.viewModel.sources
            }

            // ---- progress ----
            GenerationProgressPanel {
                id: progressPanel
                onVisibleChanged: if (visible) view.revealSoon(progressPanel)
                Layout.fillWidth: true
                visible: view.generationState === "generating"
                viewModel: view.viewModel.jobs
            }

            // ---- failure ----
            GenerationFailurePanel {
                id: errorPanel
                onVisibleChanged: if (visible) view.revealSoon(errorPanel)
                Layout.fillWidth: true
                visible: view.generationState === "error"
                viewModel: view.viewModel.jobs
            }

            // ---- staging ----
            StagingAreaView {
                id: stagingArea
                Layout.fillWidth: true
                onVisibleChanged: if (visible) view.revealSoon(stagingArea)
                visible: view.generationState === "complete" && view.viewModel.staging.pendingCount > 0
                viewModel: view.viewModel.staging
                pictures: view.viewModel.pictures
                draftNote: view.viewModel.jobs.draftNote
                mediaDir: view.viewModel.mediaDir
                profile: cardProfile
                dialogParent: view
                // The page's own controls stay in reach beside a long list.
                listHeight: Math.max(240, flick.height - 200)
                onImagePickerRequested: cardId => view.openImagePicker(cardId)
            }

            // ---- confirmation ----
            GenerateSuccessBanner {
                id: banner
                onVisibleChanged: if (visible) view.revealSoon(banner)
                Layout.fillWidth: true
                message: view.viewModel.successMessage
                onDismissRequested: view.viewModel.dismissSuccess()
            }
        }
    }
}
