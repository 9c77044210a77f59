// Quick add: a toggle that opens a form to type one card (front and back)
// straight into the chosen deck, with no AI and no review step. The form
// empties and closes once the card is added.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: quickAdd
    required property QuickEntryViewModel viewModel
    // Whether the form is open.
    property bool open: false

    spacing: TravikSpacing.sm

    Connections {
        target: quickAdd.viewModel
        function onQuickAddFinished(added) {
            if (!added) return
            quickFront.text = ""
            quickBack.text = ""
            quickAdd.open = false
        }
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
            Accessible.description: quickAdd.open ? "Collapses the quick add form" : "Opens a form to type a card directly"
            onClicked: quickAdd.open = !quickAdd.open
            contentItem: RowLayout {
                spacing: TravikSpacing.sm
                TrBrainIconChip { Layout.leftMargin: TravikSpacing.lg; Layout.topMargin: TravikSpacing.sm; Layout.bottomMargin: TravikSpacing.sm; systemName: "plus.circle.fill"; tint: TravikColor.success }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TravikSpacing.xxs
                    Text { Layout.fillWidth: true; text: "Quick Add"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                    Text { Layout.fillWidth: true; text: "Type a card directly — no AI, no review step"; textFormat: Text.PlainText; elide: Text.ElideRight; font: TravikFont.footnote; color: TravikColor.textTertiary }
                }
                SymbolIcon { Layout.rightMargin: TravikSpacing.lg; name: quickAdd.open ? "chevron.down" : "chevron.right"; size: 14; color: TravikColor.textTertiary }
            }
        }
    }
    ColumnLayout {
        objectName: "quickAddForm"
        Layout.fillWidth: true
        visible: quickAdd.open
        spacing: TravikSpacing.sm
        TravikTextField { id: quickFront; objectName: "quickAddFront"; Layout.fillWidth: true; placeholderText: "Front" }
        TravikTextField { id: quickBack; objectName: "quickAddBack"; Layout.fillWidth: true; placeholderText: "Back" }
        GlassButton {
            objectName: "quickAddButton"
            Layout.alignment: Qt.AlignRight
            text: "Add"
            enabled: quickFront.text.trim() !== "" && quickBack.text.trim() !== ""
            // Spaces and line breaks typed around either side are not part of the card.
            onClicked: quickAdd.viewModel.quickAddCard(quickFront.text.trim(), quickBack.text.trim())
        }
    }
}
