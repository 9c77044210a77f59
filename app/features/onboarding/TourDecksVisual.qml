// The dashboard's deck list in miniature: streak, three decks, a heatmap.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

TourMockPanel {
    accent: TravikColor.infoBlue
    Accessible.role: Accessible.Graphic
    Accessible.name: "Deck list with due counts, a study streak, and an activity heatmap"

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            OnboardingSymbol { name: "flame.fill"; size: 11; color: TravikColor.orange }
            Text { text: "12 day streak"; textFormat: Text.PlainText; font: TravikFont.label11Semibold; color: TravikColor.textSecondary }
            Item { Layout.fillWidth: true }
            TourMockPill { text: "Due today"; tint: TravikColor.success; filled: true }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: TravikColor.surfaceFillStrong }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.indigoLight; barWidth: 104; trailing: "24"; trailingTint: TravikColor.indigoLight }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.emerald; barWidth: 78; trailing: "9"; trailingTint: TravikColor.emerald }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.amber; barWidth: 92; trailing: "3"; trailingTint: TravikColor.amber }
        Column {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: TravikSpacing.xs
            spacing: 3
            Repeater {
                model: 2
                delegate: Row {
                    required property int index
                    readonly property int line: index
                    spacing: 3
                    Repeater {
                        model: 18
                        delegate: Rectangle {
                            required property int index
                            width: 9
                            height: 9
                            radius: 2
                            color: TravikColor.emerald
                            opacity: OnboardingTexts.heatmapOpacity(index, parent.line)
                        }
                    }
                }
            }
        }
    }
}
