// The type of the card: a picker of the user's note types, or (without
// note types) of Basic and Cloze. An edited card keeps its own type, which
// is shown but not offered for change.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.CardEditor

ColumnLayout {
    id: section

    required property CardEditorViewModel viewModel
    readonly property bool hasNoteTypes: viewModel.noteTypes.length > 0
    readonly property var kindNames: ({ basic: "Basic", cloze: "Cloze", image_occlusion: "Image occlusion" })

    signal occlusionRequested()

    spacing: TravikSpacing.sm

    Text {
        text: section.viewModel.isEditing ? "Card Type" : section.hasNoteTypes ? "Note Type" : "Card Type"
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textSecondary
    }
    RowLayout {
    Layout.fillWidth: true
    spacing: TravikSpacing.md
    TravikSegmentedControl {
        objectName: "noteTypePicker"
        // Shares the row with the occlusion button, narrowing its segments
        // rather than pushing the row past the sheet.
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 140 * segments.length
        Layout.maximumWidth: 140 * segments.length
        visible: !section.viewModel.isEditing && section.hasNoteTypes
        segments: section.viewModel.noteTypes.map(function(type) { return type.name })
        currentIndex: {
            const types = section.viewModel.noteTypes
            for (let i = 0; i < types.length; ++i)
                if (types[i].id === section.viewModel.selectedNoteTypeId) return i
            return 0
        }
        onActivated: function(index) { section.viewModel.selectedNoteTypeId = section.viewModel.noteTypes[index].id }
    }
    TravikSegmentedControl {
        objectName: "cardTypePicker"
        Layout.preferredWidth: 280
        visible: !section.viewModel.isEditing && !section.hasNoteTypes
        segments: ["Basic", "Cloze"]
        currentIndex: section.viewModel.cardType === "cloze" ? 1 : 0
        onActivated: function(index) { section.viewModel.cardType = index === 1 ? "cloze" : "basic" }
    }
    LiquidButton {
        objectName: "chooseOcclusion"
        visible: !section.viewModel.isEditing
        variant: "outline"
        text: "Image Occlusion..."
        onClicked: section.occlusionRequested()
    }
    }
    Text {
        objectName: "cardKind"
        visible: section.viewModel.isEditing
        text: section.kindNames[section.viewModel.cardType] || section.viewModel.cardType
        textFormat: Text.PlainText
        font: TravikFont.bodySemibold
        color: TravikColor.textPrimary
    }
}
