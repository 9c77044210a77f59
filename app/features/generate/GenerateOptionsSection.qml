// The options of a job: the target deck (or, without decks, where to make
// one) and the entry to the image occlusion editor.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: options
    required property GenerateViewModel viewModel
    // The occlusion entry was clicked.
    signal occlusionEditorRequested()

    spacing: TravikSpacing.sm
    TrBrainSectionLabel { Layout.fillWidth: true; text: "OPTIONS" }
    TrBrainPickerRow {
        objectName: "targetDeckPicker"
        Layout.fillWidth: true
        visible: options.viewModel.availableDecks.length > 0
        icon: "tray.full"
        tint: TravikColor.infoBlue
        title: "Target deck"
        items: options.viewModel.availableDecks
        selection: options.viewModel.selectedDeckId
        placeholder: "Choose a deck"
        onSelectionPicked: id => options.viewModel.selectedDeckId = id
    }
    Text {
        Layout.fillWidth: true
        visible: options.viewModel.availableDecks.length === 0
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
            onClicked: options.occlusionEditorRequested()
            contentItem: RowLayout {
                spacing: TravikSpacing.sm
                TrBrainIconChip { Layout.leftMargin: TravikSpacing.lg; Layout.topMargin: TravikSpacing.sm; Layout.bottomMargin: TravikSpacing.sm; systemName: "rectangle.dashed"; tint: TravikColor.accent }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.xxs
                    Text { Layout.fillWidth: true; text: "Image Occlusion"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                    Text { Layout.fillWidth: true; text: "Auto-detect regions on a diagram"; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.footnote; color: TravikColor.textTertiary }
                }
                SymbolIcon { Layout.rightMargin: TravikSpacing.lg; name: "chevron.right"; size: 12; color: TravikColor.textMuted }
            }
        }
    }
}
