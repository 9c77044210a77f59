import QtQuick
import QtQuick.Controls.Basic
import QtWebEngine
import Travik.UI
import Travik.CardView
import Travik.Features.Browser

// The open card: its stored faces rendered by the card view ("Design"; the
// same sandboxed page and CSP as the review screen), or its front, back and
// own CSS as source with "Save Changes" ("Code").
// Opening another card keeps this one's unsaved edits, and says so; a
// failed save shows its own banner with "Try Again" and keeps the edits.
Item {
    id: panel

    // The open card with its buffers, and what its previews render.
    required property BrowserEditorViewModel editor
    required property BrowserPreviewViewModel preview
    // The screen's off-the-record profile, shared by its card views.
    required property WebEngineProfile profile
    property int mode: 0  // 0: design, 1: code
    // The previews exist only while they can be seen: each card view is a
    // web page of its own.
    readonly property bool previewsWanted: visible && mode === 0 && editor.hasActiveCard
    readonly property var card: editor.activeCard

    signal closeRequested()
    signal fullEditorRequested(string cardId)

    objectName: "browserEditorPanel"

    component Label: Text {
        textFormat: Text.PlainText
        font: TravikFont.captionBold
        color: TravikColor.textMuted
    }

    component SourceEditor: Column {
        id: source
        property string label: ""
        property string field: ""
        property string value: ""
        width: parent ? parent.width : 0
        spacing: TravikSpacing.xs
        Label { text: source.label }
        TravikTextArea {
            objectName: "editor_" + source.field
            width: parent.width
            height: Math.max(120, implicitHeight)
            font.family: TravikFont.monoFamily
            font.pixelSize: TravikFont.body.pixelSize
            wrapMode: TextEdit.WrapAnywhere
            text: source.value
            onTextChanged: if (text !== source.value) panel.editor.editField(source.field, text)
        }
    }

    component Preview: Column {
        id: facePreview
        property string label: ""
        property string face: ""  // "front" or "back"
        readonly property var content: panel.preview.activePreview[face] || ({})
        width: parent ? parent.width : 0
        spacing: TravikSpacing.xs
        Label { text: facePreview.label }
        Rectangle {
            width: parent.width
            height: Math.max(120, view.item ? view.item.contentHeight : 0) + 16
            radius: 10
            color: TravikColor.white4
            Behavior on height {
                enabled: !TravikAccessibility.reduceMotion
                MotionAnimation { token: "gentleSpring" }
            }
            Loader {
                id: view
                objectName: "preview_" + facePreview.face
                active: panel.previewsWanted
                anchors { fill: parent; margins: TravikSpacing.sm }
                sourceComponent: CardWebView {
                    profile: panel.profile
                    mediaDir: panel.preview.mediaDir
                    content: facePreview.content
                }
            }
        }
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: titleText.implicitHeight + 12
        Text {
            id: titleText
            anchors { left: parent.left; leftMargin: TravikSpacing.lg; bottom: parent.bottom; bottomMargin: TravikSpacing.xs }
            text: "Card Editor"
            textFormat: Text.PlainText
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }
        ScaleButton {
            objectName: "closeCardEditor"
            anchors { right: parent.right; rightMargin: TravikSpacing.lg; verticalCenter: titleText.verticalCenter }
            width: 28
            height: 24
            text: "Close card editor"
            ToolTip.visible: hovered
            ToolTip.text: "Close card editor"
            onClicked: panel.closeRequested()
            contentItem: BrowserIcon { name: "xmark.circle.fill"; size: 15; color: TravikColor.textTertiary }
        }
    }

    GlassPanel {
        tier: "light"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; topMargin: TravikSpacing.xs }

        EmptyStateView {
            objectName: "editorEmpty"
            visible: !panel.editor.hasActiveCard
            anchors.fill: parent
            icon: "pencil"
            title: "Pick a card, any card!"
            style: "compact"
            mascotMood: "thinking"
        }

        Flickable {
            id: scroller
            visible: panel.editor.hasActiveCard
            anchors.fill: parent
            contentHeight: content.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}

            Column {
                id: content
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: TravikSpacing.lg

                // The link goes under the toggle when the panel is narrow.
                Flow {
                    width: parent.width
                    spacing: TravikSpacing.md
                    TravikSegmentedControl {
                        id: modeToggle
                        objectName: "editorModeToggle"
                        width: 180
                        segments: ["Design", "Code"]
                        currentIndex: panel.mode
                        onActivated: function(index) { panel.mode = index }
                        Accessible.name: "Editor mode"
                    }
                    ScaleButton {
                        objectName: "openFullEditor"
                        height: modeToggle.height
                        text: "Open in Card Editor"
                        onClicked: panel.fullEditorRequested(panel.editor.activeCardId)
                        contentItem: Row {
                            spacing: TravikSpacing.xs
                            BrowserIcon { name: "arrow.up.forward.square"; size: 12; color: TravikColor.accent; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Open in Card Editor"
                                textFormat: Text.PlainText
                                font: TravikFont.footnote
                                color: TravikColor.accent
                            }
                        }
                    }
                }

                Text {
                    objectName: "otherUnsavedNote"
                    visible: panel.editor.otherUnsavedCount > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: panel.editor.otherUnsavedCount === 1
                          ? "Unsaved edits of 1 other card are kept until you save or close the browser."
                          : "Unsaved edits of " + panel.editor.otherUnsavedCount
                            + " other cards are kept until you save or close the browser."
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.warning
                }

                Column {
                    visible: panel.mode === 1
                    width: parent.width
                    spacing: TravikSpacing.lg
                    SourceEditor { label: "Front"; field: "front"; value: panel.editor.editFrontBody }
                    SourceEditor { label: "Back"; field: "back"; value: panel.editor.editBackBody }
                    SourceEditor { label: "CSS"; field: "css"; value: panel.editor.editCss }

                    Rectangle {
                        objectName: "saveErrorBanner"
                        visible: panel.editor.saveError !== ""
                        width: parent.width
                        height: bannerRow.implicitHeight + 16
                        radius: 10
                        color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.08)
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: "Couldn't save changes. " + panel.editor.saveError
                        Row {
                            id: bannerRow
                            x: 8
                            y: 8
                            width: parent.width - 16
                            spacing: TravikSpacing.sm
                            BrowserIcon { name: "exclamationmark.triangle.fill"; size: 14; color: TravikColor.danger }
                            Column {
                                width: bannerRow.width - 14 - retry.width - 24
                                spacing: TravikSpacing.xs
                                Text {
                                    text: "Couldn't save changes"
                                    textFormat: Text.PlainText
                                    font: TravikFont.captionBold
                                    color: TravikColor.textPrimary
                                }
                                Text {
                                    objectName: "saveErrorText"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: panel.editor.saveError
                                    textFormat: Text.PlainText
                                    font: TravikFont.footnote
                                    color: TravikColor.textSecondary
                                }
                            }
                            ScaleButton {
                                id: retry
                                objectName: "retrySave"
                                text: "Try Again"
                                Accessible.description: "Retry saving this card"
                                onClicked: panel.editor.saveActiveCard()
                                contentItem: Text {
                                    text: "Try Again"
                                    textFormat: Text.PlainText
                                    font: TravikFont.captionBold
                                    color: TravikColor.accent
                                }
                            }
                        }
                    }

                    GlassButton {
                        objectName: "saveChanges"
                        width: parent.width
                        color: TravikColor.accent
                        text: panel.editor.isSaving ? "Saving\u2026" : "Save Changes"
                        enabled: panel.editor.isDirty && !panel.editor.isSaving
                        onClicked: panel.editor.saveActiveCard()
                    }
                }

                Column {
                    visible: panel.mode === 0
                    width: parent.width
                    spacing: TravikSpacing.lg
                    Preview { label: "Front"; face: "front" }
                    Preview { label: "Back"; face: "back" }
                }

                Row {
                    spacing: TravikSpacing.xs
                    width: parent.width
                    Text { text: "Deck:"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.textTertiary }
                    Text {
                        width: parent.width - 40
                        text: panel.card.deckName !== undefined ? panel.card.deckName : ""
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                }
            }
        }
    }

}
