// The review step between drafting and keeping: the drafted cards, each
// editable, selectable and deletable; "Discard All" after a confirmation,
// and the selected ones added to the deck.
import QtQuick
import QtQuick.Layouts
import QtWebEngine
import Travik.UI
import Travik.Features.Generate

ColumnLayout {
    id: area
    required property StagingViewModel viewModel
    // The pictures pass beneath the list.
    required property PicturesViewModel pictures
    // What the last job left out of a long answer, or empty.
    property string draftNote: ""
    // Where the drafts' pictures are kept.
    property string mediaDir: ""
    required property WebEngineProfile profile
    // Where the discard confirmation shows (the screen fills it).
    property Item dialogParent: null
    // The tallest the list of drafts grows before it scrolls on its own.
    property real listHeight: 560
    // A row asks for the picture picker of its draft.
    signal imagePickerRequested(string cardId)

    // Scrolls the list of drafts so that `item`, when it lies in a row, is
    // in sight.
    function reveal(item) { list.reveal(item) }

    objectName: "stagingArea"
    spacing: TravikSpacing.sm

    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: TravikSpacing.xs
        spacing: TravikSpacing.sm
        TrBrainIconChip { systemName: "sparkles"; tint: TravikColor.accent }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xxs
            Text {
                Layout.fillWidth: true
                text: "Review generated cards"
                textFormat: Text.PlainText
                font: TravikFont.heading18
                color: TravikColor.textPrimary
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: "Edit or deselect anything you don't want, then add to your deck."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }
        Rectangle {
            implicitWidth: badge.implicitWidth + 16
            implicitHeight: badge.implicitHeight + 8
            radius: height / 2
            color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.18)
            border.width: 1
            border.color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
            Accessible.name: area.viewModel.pendingCount + " generated cards"
            Text {
                id: badge
                anchors.centerIn: parent
                text: area.viewModel.pendingCount
                textFormat: Text.PlainText
                font: TravikFont.captionBold
                color: TravikColor.accentLight
            }
        }
    }

    // What a long answer left out.
    Text {
        objectName: "draftNote"
        Layout.fillWidth: true
        visible: text !== ""
        text: area.draftNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textSecondary
    }

    StagingCardList {
        id: list
        Layout.fillWidth: true
        model: area.viewModel.stagedCards
        maximumHeight: area.listHeight
        profile: area.profile
        mediaDir: area.mediaDir
        onEditSaved: (id, front, back, selected) => area.viewModel.updatePendingCard(id, front, back, selected)
        onDeleteRequested: id => area.viewModel.deletePendingCard(id)
        onSelectToggled: (id, front, back, selected) => area.viewModel.updatePendingCard(id, front, back, selected)
        onAddImageRequested: id => area.imagePickerRequested(id)
    }

    IllustrateSection {
        Layout.fillWidth: true
        viewModel: area.pictures
    }

    GlassPanel {
        Layout.fillWidth: true
        tier: "heavy"
        implicitHeight: bar.implicitHeight + 24
        RowLayout {
            id: bar
            anchors.fill: parent
            anchors.leftMargin: TravikSpacing.lg
            anchors.rightMargin: TravikSpacing.lg
            spacing: TravikSpacing.lg
            Text {
                objectName: "stagedSelectionText"
                Layout.fillWidth: true
                text: area.viewModel.pendingCount >= 0 ? area.viewModel.selectionText() : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
            ScaleButton {
                objectName: "discardAllButton"
                text: "Discard All"
                contentItem: Row {
                    spacing: TravikSpacing.xs
                    SymbolIcon { name: "trash"; size: 12; color: TravikColor.danger; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: "Discard All"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.danger }
                }
                onClicked: area.viewModel.showDiscardConfirm = true
            }
            LiquidButton {
                objectName: "approveButton"
                variant: "primary"
                systemImage: "plus.circle.fill"
                text: area.viewModel.pendingCount >= 0 ? area.viewModel.approveButtonText() : ""
                enabled: area.viewModel.selectedPendingCount > 0
                opacity: enabled ? 1 : 0.5
                onClicked: area.viewModel.approveSelectedCards()
            }
        }
    }

    Connections {
        target: area.viewModel
        function onDiscardConfirmChanged() { discardDialog.isPresented = area.viewModel.showDiscardConfirm }
    }
    TravikDialog {
        id: discardDialog
        objectName: "discardDialog"
        parent: area.dialogParent ? area.dialogParent : area
        onIsPresentedChanged: if (!isPresented) area.viewModel.showDiscardConfirm = false
        title: "Discard all cards?"
        message: area.viewModel.pendingCount >= 0 ? area.viewModel.discardMessage() : ""
        actions: [
            { title: "Discard all", role: "destructive", action: function() { area.viewModel.discardAllPendingCards() } },
            { title: "Keep cards", role: "cancel", action: function() {} }
        ]
    }
}
