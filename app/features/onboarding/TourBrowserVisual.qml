// The card browser in miniature: search, filter chips, rows, a selection.
import QtQuick
import QtQuick.Layouts
import Travik.UI

TourMockPanel {
    accent: TravikColor.cyan
    Accessible.role: Accessible.Graphic
    Accessible.name: "Card browser with search, filter chips, and bulk selection"

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            OnboardingSymbol { name: "magnifyingglass"; size: 11; color: TravikColor.textMuted }
            Rectangle {
                Layout.fillWidth: true
                height: 18
                radius: 9
                color: TravikColor.black20
                border.width: 1
                border.color: TravikColor.surfaceStrokeStrong
            }
        }
        RowLayout {
            spacing: TravikSpacing.xs
            TourMockPill { text: "Due"; tint: TravikColor.cyan; filled: true }
            TourMockPill { text: "Flagged"; tint: TravikColor.warning }
            TourMockPill { text: "Tag: anatomy"; tint: TravikColor.accent }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: TravikColor.surfaceFillStrong }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.emerald; barWidth: 118 }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.indigoLight; barWidth: 96 }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.coral; barWidth: 110 }
        RowLayout {
            spacing: TravikSpacing.xs
            OnboardingSymbol { name: "checkmark.circle.fill"; size: 9; color: TravikColor.cyan }
            Text {
                text: "3 selected \u2014 edit, tag, or reschedule together"
                textFormat: Text.PlainText
                font: TravikFont.label9Medium
                color: TravikColor.textMuted
            }
        }
    }
}
