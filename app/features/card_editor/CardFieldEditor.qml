// One field of the card: its label line (name, Define, pin), the Design /
// Code switch, the editor (the rich-text page in Design, the source page in
// Code, or, without web editors, a plain source area) and beside it the
// field rendered as it will be studied. Compact, tabs show one of editor,
// source and preview at a time. The text comes in through `text`; every
// edit goes out through `edited(text)`, and the owner writes it back.
// Tab and Shift+Tab in the editor come out as `tabbedOut`, so the owner
// moves the keyboard from field to field; `focusEditor()` takes it.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtWebEngine
import Travik.UI

ColumnLayout {
    id: field

    property string label: ""
    property string text: ""
    property string placeholder: ""
    property bool pinnable: false
    property bool pinned: false
    property bool showDefine: false
    property bool defineEnabled: false
    property bool defining: false
    property bool webEditors: true
    // "design" or "code".
    property string mode: "design"
    // Narrow: one of "design", "code" and "preview" shows at a time.
    property bool compact: false
    property string compactTab: "design"
    // What the editor shows: the compact tab, else the mode.
    readonly property string shownView: compact ? compactTab : mode
    // The preview: rendered as a front or a back, with the card's CSS ("" for
    // none), in the sheet's card profile; `previews` false leaves it empty.
    property bool previews: true
    property bool previewIsFront: true
    property string previewCss: ""
    property WebEngineProfile previewProfile: null
    property string mediaDir: ""
    // Leaving Code checks that the rich-text editor keeps the HTML (note-type
    // fields): `sameHtml(a, b)` compares two texts in canonical form.
    property bool checksRoundTrip: false
    property var sameHtml: null
    // The field's text when it entered Code: what "Discard code changes" restores.
    property string earlierText: ""
    property bool checkPending: false
    property bool skipCheck: false
    // The rich-text editor would lose structure of the code: the field
    // stays in Code with the code, and the owner asks what to do.
    signal roundTripFailed(var field)
    // The code was taken over in the editor's own form.
    signal normalized()
    signal edited(string text)
    // Tab (or, `backward`, Shift+Tab) in the editor.
    signal tabbedOut(bool backward)
    // Escape in a field page (which keeps it from the sheet's own keys).
    signal escapePressed()
    // A pasted image to store; answer with imageStored or imageRefused.
    signal mediaRequested(string tempId, string dataUrl, string extension)
    // Whether an editor (rather than only the preview) is shown, to take the keyboard.
    readonly property bool editorShown: visible && shownView !== "preview"
    function focusEditor() {
        if (web.item) web.item.focusEditor()
        else editor.forceActiveFocus()
    }

    onModeChanged: {
        if (mode === "code") {
            // Back in Code after a failed check: the text from before stays.
            if (!skipCheck) earlierText = text
        } else if (checksRoundTrip && webEditors && !compact && !skipCheck) {
            checkPending = true
        }
        skipCheck = false
    }
    function setMode(next) { mode = next }
    function discardCodeChanges() {
        skipCheck = true
        mode = "design"
        edited(earlierText)
    }
    // After the rich-text page loaded the code: read it back (a page that
    // does not answer changes nothing) and compare.
    function finishRoundTrip(page) {
        const code = text
        roundTripTimer.page = page
        roundTripTimer.code = code
        roundTripTimer.restart()
    }
    Timer {
        id: roundTripTimer
        property var page: null
        property string code: ""
        interval: 120
        onTriggered: page.readStorageHtml(function(html) {
            if (html === null) return
            if (field.sameHtml && field.sameHtml(code, html)) {
                if (html !== code) field.edited(html)
                field.normalized()
            } else {
                field.skipCheck = true
                field.mode = "code"
                field.roundTripFailed(field)
            }
        })
    }

    function imageStored(tempId, src) { if (web.item) web.item.imageStored(tempId, src) }
    function imageRefused(tempId) { if (web.item) web.item.imageRefused(tempId) }
    signal pinToggled()
    signal defineRequested()

    spacing: TravikSpacing.sm

    RowLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            text: field.label
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        KeyboardButton {
            id: define
            objectName: "defineButton"
            visible: field.showDefine
            enabled: field.defineEnabled
            opacity: field.defining ? 0.5 : 1
            implicitWidth: defineLabel.implicitWidth + 16
            implicitHeight: 22
            ToolTip.visible: hovered
            ToolTip.text: "Fill the next field from a dictionary"
            onClicked: field.defineRequested()
            background: Rectangle {
                radius: height / 2
                color: define.hovered ? TravikColor.surfaceFillStrong : "transparent"
                border.width: 1
                border.color: TravikColor.surfaceStroke
            }
            contentItem: Text {
                id: defineLabel
                text: field.defining ? "Defining..." : "Define"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TravikFont.label11Semibold
                color: TravikColor.accentLight
            }
        }
        Item { Layout.fillWidth: true }
        PinButton {
            objectName: "pin_" + field.label
            fieldName: field.label
            visible: field.pinnable
            pinned: field.pinned
            onClicked: field.pinToggled()
        }
    }

    CardEditorModeToggle {
        objectName: "modeSwitch"
        visible: field.webEditors || field.compact
        Layout.fillWidth: field.compact
        mode: field.mode
        compactTab: field.compactTab
        isCompact: field.compact
        onModeChosen: function(mode) { field.mode = mode }
        onTabChosen: function(tab) { field.compactTab = tab }
    }

    // The rich-text page's formatting commands.
    Row {
        objectName: "formatBar"
        visible: field.webEditors && field.shownView === "design"
        spacing: TravikSpacing.xs
        Repeater {
            model: [
                { label: "B", command: "toggleBold", help: "Bold" },
                { label: "I", command: "toggleItalic", help: "Italic" },
                { label: "U", command: "toggleUnderline", help: "Underline" },
                { label: "S", command: "toggleStrike", help: "Strikethrough" },
                { label: "</>", command: "toggleCode", help: "Code" },
                { label: "{{ }}", command: "insertCloze", help: "Insert cloze (Ctrl+Shift+C)" }
            ]
            delegate: AbstractButton {
                id: format
                required property var modelData
                objectName: "format_" + modelData.command
                implicitWidth: Math.max(28, formatLabel.implicitWidth + 14)
                implicitHeight: 24
                focusPolicy: Qt.NoFocus
                Accessible.name: modelData.help
                ToolTip.visible: hovered
                ToolTip.text: modelData.help
                onClicked: if (web.item) web.item.run(modelData.command)
                background: Rectangle {
                    radius: 6
                    color: format.hovered ? TravikColor.surfaceFillStrong : "transparent"
                    border.width: 1
                    border.color: TravikColor.surfaceStroke
                }
                contentItem: Text {
                    id: formatLabel
                    text: format.modelData.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: TravikFont.label12Semibold
                    color: TravikColor.textSecondary
                }
            }
        }
        TextColorPicker {
            onPicked: function(color) { if (web.item) web.item.setTextColor(color) }
        }
    }
    Shortcut {
        sequence: "Ctrl+Shift+C"
        enabled: field.webEditors && field.shownView === "design" && web.item !== null && web.item.activeFocus
        onActivated: web.item.run("insertCloze")
    }

    Item {
        id: content
        Layout.fillWidth: true
        // Side by side: the editor, a divider in the middle of a 24-point gap,
        // and the preview; compact: one of them, full width.
        readonly property real gap: 24
        readonly property real columnWidth: field.compact ? width : (width - 2 * gap - 1) / 2
        implicitHeight: Math.max(editorColumn.visible ? editorColumn.implicitHeight : 0, fieldPreviewItem.visible ? fieldPreviewItem.implicitHeight : 0)

        ColumnLayout {
            id: editorColumn
            objectName: "fieldEditorColumn"
            visible: field.shownView !== "preview"
            width: content.columnWidth
            spacing: 0
            Loader {
                id: web
                objectName: "fieldWebEditor"
                Layout.fillWidth: true
                Layout.preferredHeight: item ? Math.min(600, item.implicitHeight) : 100
                active: field.webEditors
                visible: active
                sourceComponent: WebFieldEditor {
                    kind: field.shownView === "code" ? "code" : "rich"
                    profile: field.previewProfile
                    mediaDir: field.mediaDir
                    text: field.text
                    placeholder: field.shownView === "code" ? "<!-- HTML for " + field.label + " -->" : field.placeholder
                    onEdited: function(text) { field.edited(text) }
                    onMediaRequested: function(tempId, dataUrl, extension) { field.mediaRequested(tempId, dataUrl, extension) }
                    onTabbedOut: function(backward) { field.tabbedOut(backward) }
                    onEscapePressed: field.escapePressed()
                    onContentApplied: {
                        if (!field.checkPending || kind !== "rich") return
                        field.checkPending = false
                        field.finishRoundTrip(web.item)
                    }
                }
            }

            TravikTextArea {
                id: editor
                objectName: "fieldEditor"
                visible: !field.webEditors
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(100, implicitHeight)
                placeholderText: field.placeholder
                font: TravikFont.captionMono
                textFormat: TextEdit.PlainText
                text: field.text
                onTextChanged: if (text !== field.text) field.edited(text)
                Keys.onTabPressed: field.tabbedOut(false)
                Keys.onBacktabPressed: field.tabbedOut(true)
            }
        }
        Rectangle {
            visible: !field.compact
            x: content.columnWidth + content.gap
            width: 1
            height: content.height
            color: TravikColor.white10
        }
        CardFieldPreview {
            id: fieldPreviewItem
            objectName: "fieldPreview"
            visible: !field.compact || field.compactTab === "preview"
            x: field.compact ? 0 : content.columnWidth + 2 * content.gap + 1
            width: content.columnWidth
            height: implicitHeight
            source: field.text
            isFront: field.previewIsFront
            css: field.previewCss
            live: field.previews
            profile: field.previewProfile
            mediaDir: field.mediaDir
        }
    }
}
