// Card generation: sources in (files dropped or chosen), the target deck,
// Generate (the newest source) or a batch over every source, the job's
// steps, its failure, the staging area of drafted cards, quick add of one
// card by hand, and a confirmation banner. Each section works with its part
// of the screen's view model (viewModel.sources, .jobs, .staging,
// .quickEntry, .topicCards, .pictures); the deck, the banner and the
// screen's error are the view model's own.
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
    readonly property string state_: viewModel.jobs.generationState
    readonly property bool showHero: viewModel.sources.documentCount === 0 && state_ === "idle"
    // The job's own failure has its panel; other errors show inline.
    readonly property string inlineError: state_ === "error" ? "" : viewModel.error
    property bool showQuickAdd: false
    // The host of sheets (set by the tab) and the application's services:
    // what opens the card editor's occlusion editor.
    property var navigation: null
    property var appServices: null

    objectName: "generateView"

    WebEngineProfile {
        id: cardProfile
        offTheRecord: true
    }

    function submitSmartText() {
        const text = smartField.text.trim()
        if (text === "") return
        // The field empties as the source goes; a failure shows as the
        // screen's error, never by refilling it.
        smartField.text = ""
        viewModel.sources.submitSource(text)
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

    Connections {
        target: view.viewModel.quickEntry
        function onQuickAddFinished(added) {
            if (!added) return
            quickFront.text = ""
            quickBack.text = ""
            view.showQuickAdd = false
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
            ColumnLayout {
                objectName: "generateHero"
                Layout.fillWidth: true
                visible: view.showHero
                spacing: TravikSpacing.sm
                MascotSlot { Layout.alignment: Qt.AlignHCenter; mood: "thinking"; size: 80 }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Generate a deck with TrBrain"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: TravikFont.family
                    font.pixelSize: 28
                    font.bold: true
                    color: TravikColor.infoBlue
                }
                Text {
                    Layout.fillWidth: true
                    Layout.maximumWidth: 420
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: "Drop a file, paste a link, or type a topic — TrBrain drafts cards you review before they're added."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.2
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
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
                GlassPanel {
                    Layout.fillWidth: true
                    implicitHeight: quickToggle.implicitHeight
                    ScaleButton {
                        id: quickToggle
                        objectName: "quickAddToggle"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        padding: 0
                        Accessible.name: "Quick add a card"
                        Accessible.description: view.showQuickAdd ? "Collapses the quick add form" : "Opens a form to type a card directly"
                        onClicked: view.showQuickAdd = !view.showQuickAdd
                        contentItem: RowLayout {
                            spacing: TravikSpacing.sm
                            TrBrainIconChip { Layout.leftMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8; systemName: "plus.circle.fill"; tint: TravikColor.success }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: TravikSpacing.xxs
                                Text { Layout.fillWidth: true; text: "Quick Add"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                                Text { Layout.fillWidth: true; text: "Type a card directly — no AI, no review step"; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.footnote; color: TravikColor.textTertiary }
                            }
                            SymbolIcon { Layout.rightMargin: 16; name: view.showQuickAdd ? "chevron.down" : "chevron.right"; size: 14; color: TravikColor.textTertiary }
                        }
                    }
                }
                ColumnLayout {
                    objectName: "quickAddForm"
                    Layout.fillWidth: true
                    visible: view.showQuickAdd
                    spacing: TravikSpacing.sm
                    TravikTextField { id: quickFront; objectName: "quickAddFront"; Layout.fillWidth: true; placeholderText: "Front" }
                    TravikTextField { id: quickBack; objectName: "quickAddBack"; Layout.fillWidth: true; placeholderText: "Back" }
                    GlassButton {
                        objectName: "quickAddButton"
                        Layout.alignment: Qt.AlignRight
                        text: "Add"
                        enabled: quickFront.text.trim() !== "" && quickBack.text.trim() !== ""
                        onClicked: view.viewModel.quickEntry.quickAddCard(quickFront.text, quickBack.text)
                    }
                }
            }

            // ---- the smart source field: a web or video link, or a topic ----
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: -16
                spacing: TravikSpacing.sm
                RowLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.sm
                    // Two to five lines tall, scrolling past five. Return
                    // submits; Shift+Return breaks the line.
                    ScrollView {
                        id: smartScroll
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(smartField.lineCount, 2), 5) * smartMetrics.lineSpacing
                                                + smartField.topPadding + smartField.bottomPadding
                        ScrollBar.vertical: TravikScrollBar {}
                        TravikTextArea {
                            id: smartField
                            objectName: "smartSourceField"
                            placeholderText: "Paste a link, a YouTube video, or type a topic\u2026"
                            enabled: !view.viewModel.sources.isUploading
                            Accessible.name: "Link, video or topic"
                            background: TravikFieldBackground {
                                focused: smartField.activeFocus
                                hovered: smartField.hovered
                            }
                            Keys.onPressed: function(event) {
                                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
                                if (event.modifiers & Qt.ShiftModifier) return  // the field breaks the line
                                event.accepted = true
                                view.submitSmartText()
                            }
                        }
                        FontMetrics { id: smartMetrics; font: smartField.font }
                    }
                    LiquidIconButton {
                        id: smartButton
                        objectName: "smartSourceButton"
                        readonly property bool hasText: smartField.text.trim() !== ""
                        readonly property bool reduceMotion: TravikAccessibility.reduceMotion
                        text: view.viewModel.topicCards.isLocalAIGenerating ? "Drafting\u2026"
                              : view.viewModel.sources.looksLikeUrl(smartField.text) ? "Add link" : "Look up"
                        systemImage: view.viewModel.topicCards.isLocalAIGenerating ? "hourglass" : "arrow.up.circle.fill"
                        iconSize: 20
                        enabled: !view.viewModel.sources.isUploading && !view.viewModel.topicCards.isLocalAIGenerating
                        // Present only while there is text to send; it grows in from
                        // 0.8 as it fades in, and comes and goes at once with reduced motion.
                        visible: hasText || appear.running
                        opacity: hasText ? 1 : 0
                        transform: Scale {
                            origin.x: smartButton.width / 2
                            origin.y: smartButton.height / 2
                            xScale: 0.8 + 0.2 * smartButton.opacity
                            yScale: 0.8 + 0.2 * smartButton.opacity
                        }
                        Behavior on opacity {
                            enabled: !smartButton.reduceMotion
                            NumberAnimation { id: appear; duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutQuad }
                        }
                        onClicked: view.submitSmartText()
                    }
                }
                // Cards on a topic, written by this machine's model.
                RowLayout {
                    objectName: "topicCardsStatus"
                    Layout.fillWidth: true
                    visible: view.viewModel.topicCards.isLocalAIGenerating
                    spacing: TravikSpacing.sm
                    SymbolIcon { name: "hourglass"; size: 14; color: TravikColor.accent }
                    Text {
                        objectName: "topicCardsStatusText"
                        Layout.fillWidth: true
                        text: "Writing cards on \u201c" + view.viewModel.topicCards.localAITopic.trim() + "\u201d with the model on this machine\u2026"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
                RowLayout {
                    objectName: "webFetchStatus"
                    Layout.fillWidth: true
                    visible: view.viewModel.sources.uploadStatus !== ""
                    spacing: TravikSpacing.sm
                    Text {
                        objectName: "webFetchStatusText"
                        Layout.fillWidth: true
                        text: view.viewModel.sources.uploadStatus
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                    ScaleButton {
                        objectName: "webFetchCancel"
                        text: "Cancel"
                        contentItem: Text { text: "Cancel"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.textSecondary }
                        onClicked: view.viewModel.sources.cancelWebFetch()
                    }
                }
                WebFetchStatusLine {
                    Layout.fillWidth: true
                    visible: view.viewModel.sources.uploadStatus !== ""
                    startedAt: view.viewModel.sources.uploadStatus !== "" ? view.viewModel.sources.uploadStartedAt : null
                }
            }

            // ---- composer: OPTIONS ----
            ColumnLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                TrBrainSectionLabel { Layout.fillWidth: true; text: "OPTIONS" }
                TrBrainPickerRow {
                    objectName: "targetDeckPicker"
                    Layout.fillWidth: true
                    visible: view.viewModel.availableDecks.length > 0
                    icon: "tray.full"
                    tint: TravikColor.infoBlue
                    title: "Target deck"
                    items: view.viewModel.availableDecks
                    selection: view.viewModel.selectedDeckId
                    placeholder: "Choose a deck"
                    onSelectionPicked: id => view.viewModel.selectedDeckId = id
                }
                Text {
                    Layout.fillWidth: true
                    visible: view.viewModel.availableDecks.length === 0
                    text: "Create a deck on the Decks tab to draft cards into it."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
                GlassPanel {
                    Layout.fillWidth: true
                    implicitHeight: occlusionEntry.implicitHeight
                    ScaleButton {
                        id: occlusionEntry
                        objectName: "occlusionEntryButton"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        padding: 0
                        Accessible.name: "Image Occlusion"
                        Accessible.description: "Hide labelled regions of a diagram, one card per region"
                        onClicked: view.openOcclusionEditor()
                        contentItem: RowLayout {
                            spacing: TravikSpacing.sm
                            TrBrainIconChip { Layout.leftMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8; systemName: "rectangle.dashed"; tint: TravikColor.accent }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: TravikSpacing.xxs
                                Text { Layout.fillWidth: true; text: "Image Occlusion"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                                Text { Layout.fillWidth: true; text: "Auto-detect regions on a diagram"; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.footnote; color: TravikColor.textTertiary }
                            }
                            SymbolIcon { Layout.rightMargin: 16; name: "chevron.right"; size: 12; color: TravikColor.textMuted }
                        }
                    }
                }
            }

            // ---- inline error ----
            Rectangle {
                objectName: "generateInlineError"
                Layout.fillWidth: true
                visible: view.inlineError !== ""
                implicitHeight: inlineRow.implicitHeight + 16
                radius: 10
                color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.15)
                border.width: 1
                border.color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.2)
                RowLayout {
                    id: inlineRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: TravikSpacing.sm
                    SymbolIcon { name: "exclamationmark.triangle.fill"; size: 14; color: TravikColor.danger }
                    Text {
                        objectName: "generateInlineErrorText"
                        Layout.fillWidth: true
                        text: view.inlineError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textPrimary
                    }
                    ToolbarIconButton {
                        systemImage: "xmark.circle.fill"
                        iconColor: TravikColor.textTertiary
                        Accessible.name: "Dismiss"
                        onClicked: view.viewModel.clearError()
                    }
                }
            }

            // ---- Generate and batch ----
            LiquidButton {
                objectName: "generateButton"
                Layout.alignment: Qt.AlignHCenter
                variant: "primary"
                systemImage: "sparkles"
                text: "Generate Cards"
                enabled: view.viewModel.sources.documentCount > 0 && !view.viewModel.jobs.isGenerating
                opacity: enabled ? 1 : 0.5
                Accessible.description: enabled ? "Drafts cards from your uploaded sources" : "Add a source first"
                onClicked: view.viewModel.jobs.generateCards()
            }
            // Why the button is dimmed, for everyone to read.
            Text {
                objectName: "generateButtonReason"
                Layout.alignment: Qt.AlignHCenter
                visible: view.viewModel.sources.documentCount === 0 && !view.viewModel.jobs.isGenerating
                text: "Add a source first"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            GlassPanel {
                Layout.fillWidth: true
                visible: view.viewModel.sources.documentCount >= 2
                tier: "light"
                implicitHeight: batchButton.implicitHeight
                opacity: batchButton.enabled ? 1 : 0.5
                ScaleButton {
                    id: batchButton
                    objectName: "batchGenerateButton"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    enabled: !view.viewModel.jobs.isGenerating
                    text: "Batch generate all " + view.viewModel.sources.documentCount + " sources"
                    Accessible.description: "Generates cards from every uploaded source in one job"
                    onClicked: view.viewModel.jobs.generateBatch()
                    contentItem: RowLayout {
                        spacing: TravikSpacing.sm
                        TrBrainIconChip { Layout.leftMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8; systemName: "square.stack.3d.up"; tint: TravikColor.infoBlue }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: TravikSpacing.xxs
                            Text { Layout.fillWidth: true; text: batchButton.text; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                            Text { Layout.fillWidth: true; text: "One job across every uploaded source"; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.footnote; color: TravikColor.textTertiary }
                        }
                    }
                }
            }

            // ---- SOURCES ----
            ColumnLayout {
                Layout.fillWidth: true
                visible: view.viewModel.sources.documentCount > 0
                spacing: TravikSpacing.sm
                TrBrainSectionLabel { Layout.fillWidth: true; text: "SOURCES" }
                KnowledgeBaseCard {
                    Layout.fillWidth: true
                    tierName: view.viewModel.sources.knowledgeTier
                    progress: view.viewModel.sources.knowledgeProgress
                    summary: view.viewModel.sources.knowledgeSummary
                }
                DocumentListView {
                    Layout.fillWidth: true
                    documents: view.viewModel.sources.documents
                    onDeleteRequested: id => view.viewModel.sources.deleteDocument(id)
                }
            }

            // ---- progress ----
            GlassPanel {
                id: progressPanel
                objectName: "generationProgress"
                onVisibleChanged: if (visible) view.revealSoon(progressPanel)
                Layout.fillWidth: true
                visible: view.state_ === "generating"
                tier: "light"
                implicitHeight: progressColumn.implicitHeight + 48
                ColumnLayout {
                    id: progressColumn
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: TravikSpacing.sm
                    Text {
                        objectName: "generationStatusText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: view.viewModel.jobs.generationStatus
                        textFormat: Text.PlainText
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    WorkingStepsView {
                        Layout.alignment: Qt.AlignHCenter
                        steps: view.viewModel.jobs.generationSteps
                        activeIndex: view.viewModel.jobs.generationStep
                    }
                    WorkingStatusLine {
                        Layout.fillWidth: true
                        centered: true
                        startedAt: view.viewModel.jobs.generationStartedAt
                        tiers: [
                            { after: 0.4, text: "Drafting cards from your source", isWarning: false },
                            { after: 12, text: "Longer sources take a little more time", isWarning: false },
                            { after: 40, text: "Still drafting — a whole document can take a minute or two", isWarning: false },
                            { after: 120, text: "Taking longer than usual. You can cancel and try a smaller source.", isWarning: true }
                        ]
                    }
                    GlassButton {
                        objectName: "cancelGenerationButton"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Cancel"
                        color: TravikColor.surfaceFillStrong
                        onClicked: view.viewModel.jobs.cancelGeneration()
                    }
                }
            }

            // ---- failure ----
            Rectangle {
                id: errorPanel
                objectName: "generationErrorPanel"
                onVisibleChanged: if (visible) view.revealSoon(errorPanel)
                Layout.fillWidth: true
                visible: view.state_ === "error"
                implicitHeight: errorColumn.implicitHeight + 32
                radius: TravikRadius.lg
                color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.15)
                border.width: 1
                border.color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.2)
                RowLayout {
                    id: errorColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: TravikSpacing.sm
                    MascotGlyph { objectName: "generationErrorGlyph"; Layout.alignment: Qt.AlignTop; mood: "sad"; size: 40 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: TravikSpacing.sm
                        Text {
                            objectName: "generationErrorText"
                            Layout.fillWidth: true
                            text: view.viewModel.jobs.generationFailure
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: TravikFont.body
                            color: TravikColor.textPrimary
                        }
                        GlassButton {
                            objectName: "generationRetryButton"
                            text: "Try Again"
                            onClicked: view.viewModel.jobs.generateCards()
                        }
                    }
                }
            }

            // ---- staging ----
            StagingAreaView {
                id: stagingArea
                Layout.fillWidth: true
                onVisibleChanged: if (visible) view.revealSoon(stagingArea)
                visible: view.state_ === "complete" && view.viewModel.staging.pendingCount > 0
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
            Rectangle {
                id: banner
                objectName: "generateSuccessBanner"
                onVisibleChanged: if (visible) view.revealSoon(banner)
                Layout.fillWidth: true
                visible: view.viewModel.successMessage !== ""
                implicitHeight: successRow.implicitHeight + 32
                radius: TravikRadius.lg
                color: TravikColor.success10
                border.width: 1
                border.color: TravikColor.success40
                RowLayout {
                    id: successRow
                    anchors.centerIn: parent
                    spacing: TravikSpacing.sm
                    SymbolIcon { name: "checkmark.circle.fill"; size: 16; color: TravikColor.success }
                    Text {
                        objectName: "generateSuccessText"
                        text: view.viewModel.successMessage
                        textFormat: Text.PlainText
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                }
                // Each message is cleared 3 s after it showed, unless a newer
                // one took its place.
                Timer {
                    id: dismissal
                    property int serial: 0
                    interval: 3000
                    onTriggered: view.viewModel.dismissSuccess(serial)
                }
                Connections {
                    target: view.viewModel
                    function onSuccessChanged() {
                        if (view.viewModel.successMessage === "") return
                        dismissal.serial = view.viewModel.successSerial
                        dismissal.restart()
                    }
                }
            }
        }
    }
}
