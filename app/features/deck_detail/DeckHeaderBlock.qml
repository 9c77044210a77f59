// The top of the deck screen's list and of its empty view: the deck's name
// with its actions (the actions menu, Generate with AI and Review), the
// overview panel, and
// the tutor focus line when the deck has cards to re-learn or consolidate.
// It changes nothing itself: every action is a signal to the screen, which
// owns the life-drain flag.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.DeckDetail

Column {
    id: block

    required property DeckDetailViewModel viewModel
    property bool lifeDrainMode: false
    signal lifeDrainToggled(bool on)
    signal studyRequested()
    signal shareRequested()
    signal moveRequested()
    signal deleteRequested()
    signal auditRequested()
    signal generateRequested()
    signal occlusionRequested()
    signal explainRequested(string cardId)

    spacing: TravikSpacing.sm

    Item {
        width: parent.width
        height: 44
        Text {
            objectName: "deckTitle"
            anchors.left: parent.left
            anchors.right: actions.left
            anchors.rightMargin: TravikSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            text: block.viewModel.displayName !== "" ? block.viewModel.displayName : "Deck"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.titleRounded
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(TravikFont.titleRounded.pixelSize * 0.85)
            color: TravikColor.textPrimary
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: TravikSpacing.sm
            LiquidIconButton {
                id: moreButton
                objectName: "deckActionsButton"
                width: 44
                height: 44
                systemImage: "gearshape"
                text: "More deck actions"
                onClicked: deckMenu.popup(moreButton, 0, moreButton.height + 4)
            }
            LiquidIconButton {
                objectName: "generateWithAiButton"
                width: 44
                height: 44
                systemImage: "rectangle.stack.badge.plus"
                text: "Generate with AI"
                onClicked: block.generateRequested()
            }
            LiquidButton {
                objectName: "reviewDeckButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: block.lifeDrainMode ? "rating" : "outline"
                ratingColor: "again"
                text: block.lifeDrainMode ? "\u2665 Life Drain" : "Review"
                Accessible.name: block.lifeDrainMode ? "Start Life Drain review" : "Review deck"
                Accessible.description: block.lifeDrainMode ? "Life Drain on" : "Life Drain off"
                onClicked: block.studyRequested()
            }
        }
        TravikMenu {
            id: deckMenu
            objectName: "deckActionsMenu"
            TravikMenuItem { objectName: "shareDeckItem"; text: "Share Deck"; onTriggered: block.shareRequested() }
            TravikMenuItem { objectName: "moveDeckItem"; text: "Move to Folder\u2026"; onTriggered: block.moveRequested() }
            TravikMenuItem {
                objectName: "auditDeckItem"
                text: "Audit Deck"
                Accessible.description: "Sweeps the whole deck for weak cards"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Sweeps the whole deck for weak cards"
                onTriggered: block.auditRequested()
            }
            TravikMenuItem {
                objectName: "imageOcclusionItem"
                text: "Image Occlusion"
                onTriggered: block.occlusionRequested()
            }
            MenuSeparator {}
            TravikMenuItem {
                objectName: "deleteDeckItem"
                text: "Delete Deck"
                destructive: true
                Accessible.description: "Permanently deletes this deck and its cards"
                onTriggered: block.deleteRequested()
            }
        }
    }

    DeckOverviewPanel {
        width: parent.width
        height: implicitHeight
        masteryPct: block.viewModel.masteryPct
        masteryText: block.viewModel.masteryText
        masteryColor: TravikColor[block.viewModel.masteryColorRole]
        newCount: block.viewModel.newCount
        learningCount: block.viewModel.learningCount
        dueCount: block.viewModel.dueCount
        estMinutes: block.viewModel.estMinutes
        lifeDrainMode: block.lifeDrainMode
        onLifeDrainToggled: function(on) { block.lifeDrainToggled(on) }
        onStudyRequested: block.studyRequested()
    }

    // A click (or Return) explains the deck's hardest card.
    KeyboardButton {
        objectName: "tutorFocusButton"
        visible: block.viewModel.tutorFocusSummary !== ""
        enabled: opensExplanation
        width: parent.width
        height: visible ? focusRow.implicitHeight + 32 : 0
        focusRingRadius: TravikRadius.xl
        Accessible.name: "Tutor focus. " + block.viewModel.tutorFocusSummary
        Accessible.role: Accessible.Button
        readonly property bool opensExplanation: block.viewModel.hardestCardId !== ""
        Accessible.description: opensExplanation ? "Opens a tutor explanation for the hardest card" : ""
        onClicked: block.explainRequested(block.viewModel.hardestCardId)
        background: GlassPanel { tier: "medium" }
        HoverHandler { cursorShape: parent.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        // Only a card to explain gets the chevron.
        SymbolIcon {
            objectName: "tutorFocusChevron"
            visible: parent.opensExplanation
            anchors.right: parent.right
            anchors.rightMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 11
            color: TravikColor.textTertiary
        }
        Row {
            id: focusRow
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: TravikSpacing.lg
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "graduationcap.fill"
                size: 12
                color: TravikColor.accent
            }
            Column {
                spacing: TravikSpacing.xs
                Text {
                    text: "Tutor focus"
                    textFormat: Text.PlainText
                    font: TravikFont.label13Semibold
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "tutorFocusSummary"
                    text: block.viewModel.tutorFocusSummary
                    textFormat: Text.PlainText
                    font: TravikFont.label13
                    color: TravikColor.textSecondary
                }
            }
        }
    }
}
