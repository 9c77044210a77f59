// The card's own style sheet: a collapsible pane under the fields with a
// CSS source editor and, beside it, the first field rendered under that CSS
// (compact: "Code" and "Preview" one at a time). The CSS is stored with the
// card's front when the card is saved, and applies to this card only.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtWebEngine
import Travik.UI

ColumnLayout {
    id: pane

    property string css: ""
    property bool expanded: false
    property bool webEditors: true
    // The first field's text, shown under the CSS.
    property string previewHtml: ""
    property bool compact: false
    property bool previews: true
    property WebEngineProfile profile: null
    property string mediaDir: ""
    // Compact: "code" or "preview".
    property string compactTab: "code"
    signal cssEdited(string css)
    signal expandedToggled()
    // Tab (or, `backward`, Shift+Tab) in the CSS editor.
    signal tabbedOut(bool backward)
    // Escape in the CSS page (which keeps it from the sheet's own keys).
    signal escapePressed()
    // Whether the CSS editor is shown, to take the keyboard.
    readonly property bool editorShown: visible && expanded && editorColumn.visible
    function focusEditor() {
        if (cssWeb.item) cssWeb.item.focusEditor()
        else cssArea.forceActiveFocus()
    }

    spacing: TravikSpacing.sm
    objectName: "cardCssPane"

    KeyboardButton {
        objectName: "cardCssToggle"
        Layout.fillWidth: true
        implicitHeight: 24
        onClicked: pane.expandedToggled()
        background: Item {}
        contentItem: RowLayout {
            spacing: 6
            Text {
                text: pane.expanded ? "\u25BE" : "\u25B8"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
            Text {
                text: "Card Styling"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
            Rectangle {
                objectName: "cssBadge"
                visible: pane.css !== ""
                Accessible.name: "Has custom CSS"
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: badgeText.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.15)
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "CSS"
                    textFormat: Text.PlainText
                    font: TravikFont.label12Medium
                    color: TravikColor.accentLight
                }
            }
            Item { Layout.fillWidth: true }
        }
    }

    Text {
        visible: pane.expanded
        Layout.fillWidth: true
        text: pane.css === "" ? "Add CSS to style this card. Edits apply during review too."
                              : "CSS scoped to this card. Selectors target the card preview."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
    TravikSegmentedControl {
        objectName: "cssPaneMode"
        visible: pane.expanded && pane.compact
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 200
        segments: ["Code", "Preview"]
        currentIndex: pane.compactTab === "preview" ? 1 : 0
        Accessible.name: "CSS pane mode"
        onActivated: function(index) { pane.compactTab = index === 1 ? "preview" : "code" }
    }
    Item {
        id: cssContent
        visible: pane.expanded
        Layout.fillWidth: true
        // Side by side: the editor, a divider in the middle of a 24-point gap,
        // and the preview; compact: one of them, full width.
        readonly property real gap: 24
        readonly property real columnWidth: pane.compact ? width : (width - 2 * gap - 1) / 2
        implicitHeight: Math.max(editorColumn.visible ? editorColumn.implicitHeight : 0, cssPreviewItem.visible ? cssPreviewItem.implicitHeight : 0)

        ColumnLayout {
            id: editorColumn
            visible: !pane.compact || pane.compactTab === "code"
            width: cssContent.columnWidth
            spacing: 0
            Loader {
                id: cssWeb
                Layout.fillWidth: true
                Layout.preferredHeight: item ? Math.min(400, item.implicitHeight) : 140
                active: pane.webEditors && pane.expanded
                visible: active
                sourceComponent: WebFieldEditor {
                    kind: "code"
                    language: "css"
                    minimumHeight: 140
                    text: pane.css
                    placeholder: "/* CSS for this card */"
                    onEdited: function(text) { pane.cssEdited(text) }
                    onTabbedOut: function(backward) { pane.tabbedOut(backward) }
                    onEscapePressed: pane.escapePressed()
                }
            }
            TravikTextArea {
                id: cssArea
                objectName: "cssEditor"
                visible: pane.expanded && !pane.webEditors
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(140, implicitHeight)
                placeholderText: "/* CSS for this card */"
                font: TravikFont.captionMono
                textFormat: TextEdit.PlainText
                text: pane.css
                onTextChanged: if (text !== pane.css) pane.cssEdited(text)
                Keys.onTabPressed: pane.tabbedOut(false)
                Keys.onBacktabPressed: pane.tabbedOut(true)
            }
        }
        Rectangle {
            visible: !pane.compact
            x: cssContent.columnWidth + cssContent.gap
            width: 1
            height: cssContent.height
            color: TravikColor.white10
        }
        CardFieldPreview {
            id: cssPreviewItem
            objectName: "cssPreview"
            visible: !pane.compact || pane.compactTab === "preview"
            x: pane.compact ? 0 : cssContent.columnWidth + 2 * cssContent.gap + 1
            width: cssContent.columnWidth
            height: implicitHeight
            source: pane.previewHtml
            css: pane.css
            live: pane.previews && pane.expanded
            profile: pane.profile
            mediaDir: pane.mediaDir
        }
    }
}
