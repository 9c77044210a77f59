import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtWebEngine
import Travik.UI
import Travik.Shell
import Travik.Features.Browser

// The card browser: the list pane beside the editor pane (the editor in a
// sheet in the compact tier), the bulk toolbar while cards are selected,
// the tag sheet and the delete and suspend confirmations.
// Keys: Ctrl+A selects every loaded card; Delete asks to delete the
// selection and Escape leaves selection mode, neither while a text field
// has the keyboard.
FocusScope {
    id: view

    required property BrowserViewModel viewModel
    readonly property BrowserSearchViewModel search: viewModel.search
    readonly property BrowserResultsViewModel results: viewModel.results
    readonly property BrowserSelectionViewModel selection: viewModel.selection
    readonly property BrowserEditorViewModel editor: viewModel.editor
    readonly property BrowserPreviewViewModel preview: viewModel.preview
    readonly property BrowserLookupsViewModel lookups: viewModel.lookups
    // The tab host (push, overlays) and the application's services; either may
    // be absent when the view is shown on its own.
    property var navigation: null
    property AppServices services: null
    readonly property string title: "Card Browser"

    property bool listVisible: true
    readonly property string tier: TravikLayout.layoutTier
    readonly property bool compact: tier === "compact"
    readonly property bool toolbarShown: selection.isMultiSelectMode && selection.selectedCount > 0
    readonly property bool modalOpen: tagSheet.opened || moveSheet.opened || localDialog.isPresented
        || (navigation && navigation.overlays ? navigation.overlays.modal : false)
    readonly property bool textEditing: {
        const item = Window.activeFocusItem
        return item !== null && item.cursorPosition !== undefined
    }

    objectName: "browserView"
    focus: true

    function tapCard(cardId) {
        if (selection.isMultiSelectMode) selection.toggleSelection(cardId)
        else if (compact && editor.activeCardId === cardId) editor.closeEditor()
        else editor.openCard(cardId)
    }

    // Press and hold starts selection mode with the row selected (or, already
    // in it, toggles the row).
    function longPressCard(cardId) {
        if (!selection.isMultiSelectMode) selection.setMultiSelectMode(true)
        selection.toggleSelection(cardId)
    }

    function showDialog(dialog) {
        if (navigation && navigation.overlays) {
            navigation.overlays.showDialog(dialog)
            return
        }
        localDialog.title = dialog.title
        localDialog.message = dialog.message
        localDialog.actions = dialog.actions
        localDialog.isPresented = true
    }

    function confirmDelete() {
        const count = selection.selectedCount
        showDialog({
            title: selection.deleteDialogTitle(count),
            message: "This cannot be undone.",
            actions: [
                { title: selection.deleteDialogConfirm(count), role: "destructive", action: function() { view.selection.bulkDelete() } },
                { title: "Keep cards", role: "cancel", action: function() {} }
            ]
        })
    }

    function confirmSuspend() {
        showDialog({
            title: selection.suspendDialogTitle(selection.selectedCount),
            message: "You can undo this from the browser at any time.",
            actions: [
                { title: "Suspend cards", role: "primary", action: function() { view.selection.bulkSuspend(true) } },
                { title: "Unsuspend cards", role: "primary", action: function() { view.selection.bulkSuspend(false) } },
                { title: "Cancel", role: "cancel", action: function() {} }
            ]
        })
    }

    function openTagSheet() {
        lookups.loadTagsIfNeeded()
        selection.loadSelectionTags()
        tagSheet.open()
    }

    function openMoveSheet() {
        lookups.loadDecks()
        moveSheet.open()
    }

    function selectEverything() {
        selection.setMultiSelectMode(true)
        selection.selectAll()
    }

    // The full card editor, by its route; a missing route only logs.
    function openFullEditor(cardId) {
        const url = services ? services.catalog.routeUrl("cardEditor") : ""
        if (!navigation || !navigation.overlays || url.toString() === "") {
            console.info("browser: the card editor is not available")
            return
        }
        const sheet = navigation.overlays.openSheet(Qt.createComponent(url), { services: services, cardId: cardId })
        if (sheet && sheet.saved) sheet.saved.connect(function() { view.search.load() })
    }

    Keys.onShortcutOverride: function(event) {
        event.accepted = event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier
                         && view.selection.isMultiSelectMode && !view.modalOpen
    }
    Keys.onEscapePressed: function(event) {
        if (selection.isMultiSelectMode && !modalOpen) selection.cancelSelection()
        else event.accepted = false
    }

    Shortcut {
        objectName: "selectAllShortcut"
        sequence: "Ctrl+A"
        enabled: !view.compact && !view.textEditing && !view.modalOpen
        onActivated: view.selectEverything()
    }
    Shortcut {
        objectName: "deleteShortcut"
        sequences: ["Delete", "Backspace"]
        enabled: view.toolbarShown && !view.textEditing && !view.modalOpen
        onActivated: view.confirmDelete()
    }

    // One off-the-record profile for every card view of the screen.
    WebEngineProfile {
        id: cardProfile
        offTheRecord: true
    }

    component ChromeButton: ScaleButton {
        id: chrome
        property string glyph: ""
        property string tip: text
        property color tint: TravikColor.textTertiary
        implicitWidth: 28
        implicitHeight: 24
        ToolTip.visible: hovered
        ToolTip.text: tip
        contentItem: BrowserIcon { name: chrome.glyph; size: 14; color: chrome.tint }
    }

    // The screen fades and rises into place each time it is shown.
    PageEntrance {
        id: entrance
        objectName: "browserEntrance"
        anchors.fill: parent

        SplitView {
            id: split
            visible: !view.compact
            anchors.fill: parent
            orientation: Qt.Horizontal
            handle: Rectangle { implicitWidth: 1; color: TravikColor.white8 }

            Item {
                id: listColumn
                objectName: "browserListColumn"
                visible: view.listVisible
                SplitView.preferredWidth: 480
                SplitView.minimumWidth: 340
                SplitView.maximumWidth: 860

                Item {
                    id: listHeader
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    height: 32
                    ChromeButton {
                        objectName: "hideListButton"
                        anchors { left: parent.left; leftMargin: TravikSpacing.lg; bottom: parent.bottom }
                        glyph: "sidebar.left"
                        text: "Hide card list"
                        tip: "Hide Cards"
                        onClicked: view.listVisible = false
                    }
                    ChromeButton {
                        objectName: "selectModeButton"
                        anchors { right: parent.right; rightMargin: TravikSpacing.lg; bottom: parent.bottom }
                        glyph: view.selection.isMultiSelectMode ? "checkmark.circle.fill" : "checkmark.circle"
                        tint: view.selection.isMultiSelectMode ? TravikColor.accent : TravikColor.textTertiary
                        text: view.selection.isMultiSelectMode ? "Exit selection" : "Select cards"
                        onClicked: view.selection.setMultiSelectMode(!view.selection.isMultiSelectMode)
                    }
                }

                BrowserTablePanel {
                    id: table
                    anchors { left: parent.left; right: parent.right; top: listHeader.bottom; bottom: parent.bottom; topMargin: TravikSpacing.xs }
                    search: view.search
                    results: view.results
                    selection: view.selection
                    lookups: view.lookups
                    loadError: view.viewModel.error
                    tier: view.tier
                    activeCardId: view.editor.activeCardId
                    onCardTapped: function(cardId) { view.tapCard(cardId) }
                    onCardLongPressed: function(cardId) { view.longPressCard(cardId) }
                }

                BrowserBulkToolbar {
                    objectName: "browserBulkToolbar"
                    visible: view.toolbarShown
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    selectedCount: view.selection.selectedCount
                    totalVisibleCount: view.results.cardCount
                    onDeleteRequested: view.confirmDelete()
                    onFlagRequested: function(flag) { view.selection.bulkFlag(flag) }
                    onSuspendRequested: view.confirmSuspend()
                    onTagRequested: view.openTagSheet()
                    onMoveRequested: view.openMoveSheet()
                    onSelectAllRequested: view.selection.selectAll()
                    onCancelRequested: view.selection.cancelSelection()
                }
            }

            Item {
                id: editorColumn
                SplitView.fillWidth: true
                SplitView.minimumWidth: 320

                BrowserEditorPanel {
                    id: editorPanel
                    visible: view.editor.activeCardId !== ""
                    anchors { fill: parent; leftMargin: TravikSpacing.sm; rightMargin: TravikSpacing.sm; bottomMargin: TravikSpacing.sm }
                    editor: view.editor
                    preview: view.preview
                    profile: cardProfile
                    onCloseRequested: view.editor.closeEditor()
                    onFullEditorRequested: function(cardId) { view.openFullEditor(cardId) }
                }

                Column {
                    objectName: "editorPlaceholder"
                    visible: view.editor.activeCardId === ""
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 360)
                    spacing: TravikSpacing.lg
                    BrowserIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "rectangle.and.pencil.and.ellipsis"
                        size: 48
                        color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.4)
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Select a card"
                        textFormat: Text.PlainText
                        font: TravikFont.titleRounded
                        color: TravikColor.textPrimary
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Pick a card from the list to edit it."
                        textFormat: Text.PlainText
                        font: TravikFont.body
                        color: TravikColor.textSecondary
                    }
                }

                ChromeButton {
                    objectName: "showListButton"
                    visible: !view.listVisible
                    anchors { left: parent.left; leftMargin: TravikSpacing.lg; top: parent.top; topMargin: TravikSpacing.sm }
                    glyph: "sidebar.left"
                    text: "Show card list"
                    tip: "Show Cards"
                    onClicked: view.listVisible = true
                }
            }
        }

        // The compact tier: the list alone, the editor in a sheet. Press and hold
        // is the way into selection mode here, so the bulk toolbar shows too.
        Loader {
            objectName: "compactLayout"
            active: view.compact
            anchors.fill: parent
            sourceComponent: Item {
                BrowserTablePanel {
                    anchors.fill: parent
                    search: view.search
                    results: view.results
                    selection: view.selection
                    lookups: view.lookups
                    loadError: view.viewModel.error
                    tier: view.tier
                    activeCardId: view.editor.activeCardId
                    onCardTapped: function(cardId) { view.tapCard(cardId) }
                    onCardLongPressed: function(cardId) { view.longPressCard(cardId) }
                }
                BrowserBulkToolbar {
                    objectName: "compactBulkToolbar"
                    visible: view.toolbarShown
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    selectedCount: view.selection.selectedCount
                    totalVisibleCount: view.results.cardCount
                    onDeleteRequested: view.confirmDelete()
                    onFlagRequested: function(flag) { view.selection.bulkFlag(flag) }
                    onSuspendRequested: view.confirmSuspend()
                    onTagRequested: view.openTagSheet()
                    onMoveRequested: view.openMoveSheet()
                    onSelectAllRequested: view.selection.selectAll()
                    onCancelRequested: view.selection.cancelSelection()
                }
            }
        }
        Loader {
            active: view.compact
            sourceComponent: Popup {
                objectName: "compactEditorSheet"
                parent: T.Overlay.overlay
                visible: view.editor.activeCardId !== ""
                anchors.centerIn: parent
                width: parent ? parent.width - 32 : 0
                height: parent ? parent.height - 64 : 0
                modal: true
                onClosed: view.editor.closeEditor()
                background: Rectangle { radius: TravikRadius.lg; color: TravikColor.backgroundIndigo }
                BrowserEditorPanel {
                    anchors.fill: parent
                    editor: view.editor
                    preview: view.preview
                    profile: cardProfile
                    onCloseRequested: view.editor.closeEditor()
                    onFullEditorRequested: function(cardId) { view.openFullEditor(cardId) }
                }
            }
        }
    }

    BulkTagSheet {
        id: tagSheet
        selectedCount: view.selection.selectedCount
        availableTags: view.lookups.availableTags
        removableTags: view.selection.selectionTags
        subtitleFor: function(count) { return view.selection.tagSheetSubtitle(count) }
        statusFor: function(applied, count) { return view.selection.tagRowStatus(applied, count) }
        accessibilityFor: function(name, applied, count) { return view.selection.tagRowAccessibility(name, applied, count) }
        onApplyRequested: function(tagId) { view.selection.addTagToSelection(tagId) }
        onCreateRequested: function(name) { view.selection.createAndAddTagToSelection(name) }
        onRemoveRequested: function(tagId) { view.selection.removeTagFromSelection(tagId) }
    }

    MoveCardsSheet {
        id: moveSheet
        selectedCount: view.selection.selectedCount
        subtitle: view.selection.moveSheetSubtitle(view.selection.selectedCount)
        destinations: view.lookups.moveDestinations
        matching: function(query) { return view.lookups.moveDestinationsMatching(query) }
        onMoveRequested: function(deckId) { view.selection.bulkMove(deckId) }
    }

    TravikDialog {
        id: localDialog
        objectName: "browserDialog"
    }
}
