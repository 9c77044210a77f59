// The range of the statistics: its title and length, the preset chips and
// "From…", which asks for a start day. The active chip scrolls into view.
import QtQuick
import Travik.UI
import Travik.Features.Insights

GlassPanel {
    id: panel

    required property StatsViewModel viewModel
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal startSheetRequested()

    objectName: "rangeSelectorPanel"
    tier: "medium"
    implicitHeight: content.implicitHeight + 48

    Column {
        id: content
        x: 24
        y: 24
        width: panel.width - 48
        spacing: TravikSpacing.lg

        Column {
            width: parent.width
            spacing: TravikSpacing.xxs
            Text {
                objectName: "rangeTitle"
                width: parent.width
                text: panel.viewModel.rangeTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: TravikFont.rounded22Semibold
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "rangeSubtitle"
                text: panel.viewModel.rangeSubtitle
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }

        Flickable {
            id: strip
            width: parent.width
            height: chips.height
            contentWidth: chips.width
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            Behavior on contentX { enabled: !panel.reduceMotion; SpringAnimation { spring: 3; damping: 0.3 } }

            Row {
                id: chips
                spacing: TravikSpacing.sm
                Repeater {
                    model: panel.viewModel.presets
                    RangeChip {
                        required property var modelData
                        label: modelData.label
                        chipId: modelData.id
                        isActive: panel.viewModel.activeChipId === modelData.id
                        onActivated: panel.viewModel.selectPeriod(modelData.label)
                    }
                }
                RangeChip {
                    label: "From\u2026"
                    chipId: "from"
                    isActive: panel.viewModel.activeChipId === "from"
                    onActivated: panel.startSheetRequested()
                }
            }
        }
    }

    function scrollToActiveChip() {
        for (let i = 0; i < chips.children.length; ++i) {
            const chip = chips.children[i]
            if (chip.chipId === viewModel.activeChipId) {
                const centred = chip.x + chip.width / 2 - strip.width / 2
                strip.contentX = Math.max(0, Math.min(centred, strip.contentWidth - strip.width))
                return
            }
        }
    }
    Connections {
        target: panel.viewModel
        function onRangeChanged() { panel.scrollToActiveChip() }
    }
    Component.onCompleted: Qt.callLater(scrollToActiveChip)
}
