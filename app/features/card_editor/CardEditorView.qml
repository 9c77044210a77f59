// The card editor: type, fields (or Front and Back) each with its rendered
// preview, cloze preview, the card's own CSS, tags and the save button, over
// its view model. Ctrl+S saves (while Save is enabled), Ctrl+W or Escape
// cancels. Narrow, each field shows Design, Code or Preview in tabs. Tab
// goes from field to field (the CSS editor when open) and on to the tags;
// Shift+Tab goes back.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtWebEngine
import Travik.UI
import Travik.Features.CardEditor

FocusScope {
    id: view

    required property CardEditorViewModel viewModel
    // The web field editors; without them each field is a plain source area.
    property bool webEditors: true
    // The rendered previews of the fields (web views too).
    property bool previews: webEditors
    // Below this width of the fields an editor and its preview no longer
    // fit side by side: each field shows one of them at a time in tabs. A
    // compact window tier always does.
    readonly property real compactBelowWidth: 600
    readonly property bool compact: TravikLayout.layoutTier === "compact" || fieldsColumn.width < compactBelowWidth
    // Off while the sheet shows a dialog of its own above.
    property bool shortcutsEnabled: true
    signal cancelRequested()
    // The user chose to make image-occlusion cards instead.
    signal occlusionRequested()

    implicitWidth: 880
    implicitHeight: 760
    focus: true
    objectName: "cardEditorView"

    Keys.onEscapePressed: cancelRequested()

    // Pasted images: the field waiting for each (by "<field>:<page's id>").
    property var imageRequests: ({})
    function storeImage(field, key, dataUrl, extension) {
        imageRequests[key] = field
        viewModel.storePastedImage(key, dataUrl, extension)
    }
    function answerImage(key, src) {
        const field = imageRequests[key]
        delete imageRequests[key]
        if (!field) return
        const tempId = key.substring(key.indexOf(":") + 1)
        if (src === "") field.imageRefused(tempId)
        else field.imageStored(tempId, src)
    }
    Connections {
        target: view.viewModel
        function onPastedImageStored(tempId, src) { view.answerImage(tempId, src) }
        function onPastedImageRefused(tempId, message) { view.answerImage(tempId, "") }
    }

    // Where Tab goes, in order: the shown field editors, the CSS editor when
    // open, the tag field.
    function focusStops() {
        const stops = []
        for (let i = 0; i < fieldRows.count; ++i) stops.push(fieldRows.itemAt(i))
        stops.push(frontField, backField, cssPane, tagInput)
        return stops.filter(function(stop) { return stop !== null && stop.editorShown })
    }
    // Tab (Shift+Tab: `backward`) left the editor of `from`.
    function moveFocus(from, backward) {
        const stops = focusStops()
        const index = stops.indexOf(from)
        const next = index < 0 ? undefined : stops[index + (backward ? -1 : 1)]
        if (next) {
            next.focusEditor()
            ensureVisible(next)
            return
        }
        // Past the first field: the usual order of the sheet's controls.
        const other = from.nextItemInFocusChain(!backward)
        if (other) other.forceActiveFocus()
    }

    // Opened for typing: once the card's fields are there, the keyboard
    // starts in the first of them (once; the learner moves it after that).
    property bool startedInFirstField: false
    function focusFirstField() {
        if (startedInFirstField || !viewModel.loaded) return
        const stops = focusStops()
        if (stops.length === 0) return
        startedInFirstField = true
        stops[0].focusEditor()
    }
    Connections {
        target: view.viewModel
        function onLoadedChanged() { Qt.callLater(view.focusFirstField) }
    }

    // Scrolls the page so that `item` is wholly in view.
    function ensureVisible(item) {
        const flick = scroll.contentItem
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        if (top + item.height > flick.contentY + flick.height) flick.contentY = top + item.height - flick.height + 8
        else if (top < flick.contentY) flick.contentY = top
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: view.shortcutsEnabled && view.viewModel.canSave
        onActivated: view.viewModel.save()
    }
    Shortcut { sequence: "Ctrl+W"; enabled: view.shortcutsEnabled; onActivated: view.cancelRequested() }
    // Toggles the first field between Design and Code.
    Shortcut {
        sequence: "Ctrl+E"
        enabled: view.shortcutsEnabled && view.webEditors && fieldRows.count > 0
        onActivated: {
            const first = fieldRows.itemAt(0)
            first.mode = first.mode === "code" ? "design" : "code"
        }
    }

    // One private, off-the-record profile for the previews of this sheet.
    // Made only when the previews are shown.
    property WebEngineProfile cardProfile: null
    Component { id: cardProfileComponent; WebEngineProfile { offTheRecord: true } }
    onPreviewsChanged: if (previews && !cardProfile) cardProfile = cardProfileComponent.createObject(view)
    Component.onCompleted: if (previews) cardProfile = cardProfileComponent.createObject(view)
    CardPreviewMedia { id: previewMedia; services: view.viewModel.services }

    // A field whose code the rich-text editor cannot keep.
    property var roundTripField: null
    property bool normalizedNotice: false
    Timer { id: noticeTimer; interval: 3000; onTriggered: view.normalizedNotice = false }

    ColumnLayout {
    anchors.fill: parent
    anchors.topMargin: TravikSpacing.xl
    anchors.bottomMargin: TravikSpacing.xl
    spacing: TravikSpacing.sm

    // Header: title and Cancel.
    Item {
        id: header
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xl
        Layout.rightMargin: TravikSpacing.xl
        Layout.preferredHeight: 44
        Text {
            objectName: "cardEditorTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: view.viewModel.title
            textFormat: Text.PlainText
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        LiquidButton {
            objectName: "cardEditorCancel"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            variant: "outline"
            text: "Cancel"
            ToolTip.visible: hovered
            ToolTip.text: "Close (Ctrl+W)"
            onClicked: view.cancelRequested()
        }
    }

    ScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: availableWidth
        clip: true
        ScrollBar.vertical: TravikScrollBar {
            parent: scroll
            x: scroll.width - width - 4
            y: scroll.topPadding
            height: scroll.availableHeight
        }

        ColumnLayout {
            id: fieldsColumn
            width: scroll.availableWidth - 48
            x: 24
            spacing: TravikSpacing.xl

            CardTypeSection {
                Layout.fillWidth: true
                viewModel: view.viewModel
                onOcclusionRequested: view.occlusionRequested()
            }

            Text {
                objectName: "occlusionNotice"
                Layout.fillWidth: true
                visible: view.viewModel.isOcclusionCard
                text: "Image occlusion cards are edited in the occlusion editor."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textSecondary
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !view.viewModel.isOcclusionCard
                spacing: TravikSpacing.xl

                // Note-type fields.
                Repeater {
                    id: fieldRows
                    model: view.viewModel.currentFields
                    delegate: CardFieldEditor {
                        required property string modelData
                        required property int index
                        Layout.fillWidth: true
                        objectName: "field_" + modelData
                        label: modelData
                        text: view.viewModel.fieldValues[modelData] || ""
                        placeholder: index === 0 && view.viewModel.isClozeType
                                     ? "The capital of France is {{Paris}}." : "Enter " + modelData + "..."
                        pinnable: true
                        pinned: { view.viewModel.hasPinnedFields; return view.viewModel.isPinned(modelData) }
                        showDefine: index === 0 && !view.viewModel.isClozeType
                                    && (view.viewModel.canAutoDefine || view.viewModel.isDefining)
                        defineEnabled: view.viewModel.canAutoDefine && !view.viewModel.isDefining
                        defining: view.viewModel.isDefining
                        webEditors: view.webEditors
                        compact: view.compact
                        previews: view.previews && !view.viewModel.isOcclusionCard
                        previewCss: view.viewModel.cardCss
                        previewProfile: view.cardProfile
                        mediaDir: previewMedia.folder
                        checksRoundTrip: true
                        sameHtml: view.viewModel.sameHtml
                        onRoundTripFailed: function(field) { view.roundTripField = field }
                        onNormalized: { view.normalizedNotice = true; noticeTimer.restart() }
                        onEdited: function(text) { view.viewModel.setFieldValue(modelData, text) }
                        onMediaRequested: function(tempId, dataUrl, extension) {
                            view.storeImage(this, modelData + ":" + tempId, dataUrl, extension)
                        }
                        onPinToggled: view.viewModel.togglePin(modelData)
                        onTabbedOut: function(backward) { view.moveFocus(this, backward) }
                        onEscapePressed: view.cancelRequested()
                        onDefineRequested: view.viewModel.autoDefine()
                    }
                }

                // Front and Back, for a card without a note type.
                CardFieldEditor {
                    id: frontField
                    Layout.fillWidth: true
                    objectName: "field_front"
                    visible: view.viewModel.currentFields.length === 0
                    label: "Front"
                    text: view.viewModel.front
                    placeholder: "Question or prompt..."
                    webEditors: view.webEditors
                    compact: view.compact
                    previews: view.previews && visible
                    previewCss: view.viewModel.cardCss
                    previewProfile: view.cardProfile
                    mediaDir: previewMedia.folder
                    onEdited: function(text) { view.viewModel.front = text }
                    onTabbedOut: function(backward) { view.moveFocus(frontField, backward) }
                    onEscapePressed: view.cancelRequested()
                    onMediaRequested: function(tempId, dataUrl, extension) {
                        view.storeImage(this, "front:" + tempId, dataUrl, extension)
                    }
                }
                CardFieldEditor {
                    id: backField
                    Layout.fillWidth: true
                    objectName: "field_back"
                    visible: view.viewModel.currentFields.length === 0
                    label: "Back"
                    text: view.viewModel.back
                    placeholder: "Answer..."
                    webEditors: view.webEditors
                    compact: view.compact
                    previews: view.previews && visible
                    previewIsFront: false
                    previewCss: view.viewModel.cardCss
                    previewProfile: view.cardProfile
                    mediaDir: previewMedia.folder
                    onEdited: function(text) { view.viewModel.back = text }
                    onTabbedOut: function(backward) { view.moveFocus(backField, backward) }
                    onEscapePressed: view.cancelRequested()
                    onMediaRequested: function(tempId, dataUrl, extension) {
                        view.storeImage(this, "back:" + tempId, dataUrl, extension)
                    }
                }

                // A cloze note type: the hint and the cards its text makes.
                Text {
                    objectName: "clozeHint"
                    Layout.fillWidth: true
                    visible: view.viewModel.currentFields.length > 0 && view.viewModel.isClozeType
                    text: "Wrap words in {{double braces}} to create cloze deletions"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: TravikFont.footnote.family
                    font.pixelSize: TravikFont.footnote.pixelSize
                    font.italic: true
                    color: TravikColor.textTertiary
                }
                ClozePreviewView {
                    objectName: "clozePreview"
                    Layout.fillWidth: true
                    visible: view.viewModel.currentFields.length > 0 && view.viewModel.isClozeType
                    cards: view.viewModel.clozePreview
                }
                // A cloze card with plain Front and Back: the syntax only.
                Text {
                    objectName: "clozeSyntaxHint"
                    Layout.fillWidth: true
                    visible: view.viewModel.currentFields.length === 0 && view.viewModel.cardType === "cloze"
                    text: "Use {{answer}} or {{answer::hint}} syntax for cloze deletions"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }

                // The card's own CSS goes with the note-type fields; an edited
                // card keeps its pane, as its stored CSS is edited there.
                CardCssPane {
                    id: cssPane
                    objectName: "cardCssPane"
                    Layout.fillWidth: true
                    visible: view.viewModel.currentFields.length > 0 || view.viewModel.isEditing
                    webEditors: view.webEditors
                    compact: view.compact
                    previews: view.previews && !view.viewModel.isOcclusionCard
                    profile: view.cardProfile
                    mediaDir: previewMedia.folder
                    previewHtml: view.viewModel.currentFields.length > 0
                                 ? view.viewModel.fieldValues[view.viewModel.currentFields[0]] || "" : view.viewModel.front
                    css: view.viewModel.cardCss
                    expanded: view.viewModel.cardCssExpanded
                    onCssEdited: function(css) { view.viewModel.cardCss = css }
                    onExpandedToggled: view.viewModel.cardCssExpanded = !view.viewModel.cardCssExpanded
                    onTabbedOut: function(backward) { view.moveFocus(cssPane, backward) }
                    onEscapePressed: view.cancelRequested()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                z: 1
                spacing: TravikSpacing.sm
                RowLayout {
                    Text {
                        text: "Tags"
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                    Item { Layout.fillWidth: true }
                    PinButton {
                        objectName: "pin_tags"
                        fieldName: "Tags"
                        visible: view.viewModel.currentFields.length > 0 && !view.viewModel.isEditing
                        pinned: { view.viewModel.hasPinnedFields; return view.viewModel.isPinned("tags") }
                        onClicked: view.viewModel.togglePin("tags")
                    }
                }
                TagInputView {
                    id: tagInput
                    Layout.fillWidth: true
                    viewModel: view.viewModel
                    onSuggestionsShown: function(list) { Qt.callLater(view.ensureVisible, list) }
                    onTabbedOut: function(backward) { view.moveFocus(tagInput, backward) }
                }
            }
            Item { Layout.preferredHeight: 8 }
        }
    }

    // Footer: the error of the last save, the rapid-add hint, Save.
    ColumnLayout {
        id: footer
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xl
        Layout.rightMargin: TravikSpacing.xl
        spacing: TravikSpacing.sm

        Text {
            objectName: "cardEditorError"
            Layout.fillWidth: true
            visible: view.viewModel.error !== ""
            text: view.viewModel.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.danger
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: TravikSpacing.xs
            visible: view.viewModel.hasPinnedFields && !view.viewModel.isEditing
            SymbolIcon { name: "pin.fill"; size: 10; color: TravikColor.accentLight; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "rapidAddHint"
                text: "Rapid-add mode: pinned fields will be kept after save"
                textFormat: Text.PlainText
                font: TravikFont.label11
                color: TravikColor.accentLight
            }
        }
        LiquidButton {
            objectName: "cardEditorSave"
            Layout.fillWidth: true
            variant: "primary"
            text: view.viewModel.isSaving ? "Saving..." : view.viewModel.saveButtonTitle
            enabled: view.viewModel.canSave
            opacity: enabled ? 1.0 : 0.5
            ToolTip.visible: hovered
            ToolTip.text: "Save (Ctrl+S)"
            onClicked: view.viewModel.save()
        }
    }
    }

    // Over the top of the content while shown.
    Rectangle {
        objectName: "normalizedNotice"
        visible: view.normalizedNotice
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: noticeText.implicitWidth + 32
        height: noticeText.implicitHeight + 16
        radius: height / 2
        color: TravikColor.deepNavy
        border.width: 1
        border.color: TravikColor.surfaceStroke
        Text {
            id: noticeText
            anchors.centerIn: parent
            text: "Code changes were normalized to fit the editor. Switch back to Code to review."
            textFormat: Text.PlainText
            font: TravikFont.label12Medium
            color: TravikColor.textPrimary
        }
    }

    TravikDialog {
        objectName: "roundTripDialog"
        isPresented: view.roundTripField !== null
        title: "Discard code changes to switch?"
        message: "Your HTML has structure the visual editor can't preserve. Stay in Code, or discard changes to switch."
        actions: [
            { title: "Discard code changes", role: "destructive",
              action: function() { const f = view.roundTripField; view.roundTripField = null; f.discardCodeChanges() } },
            { title: "Stay in Code", role: "cancel", action: function() { view.roundTripField = null } }
        ]
    }
}
