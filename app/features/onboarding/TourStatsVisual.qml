// Statistics in miniature: a week of review bars, retention, a weak spot.
import QtQuick
import QtQuick.Layouts
import Travik.UI

TourMockPanel {
    id: visual

    property var bars: [0.35, 0.55, 0.42, 0.72, 0.61, 0.88, 0.79]
    accent: TravikColor.warning
    Accessible.role: Accessible.Graphic
    Accessible.name: "Statistics: a weekly review chart, retention rate, and weak spots"

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        TrackedCaption { text: "REVIEWS THIS WEEK"; baseFont: TravikFont.label9Medium }
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            spacing: 6
            Repeater {
                model: visual.bars
                delegate: Rectangle {
                    required property real modelData
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    Layout.preferredHeight: modelData * 52
                    radius: 3
                    gradient: Gradient {
                        GradientStop { position: 0; color: TravikColor.warning }
                        GradientStop { position: 1; color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.35) }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: TravikColor.surfaceFillStrong }
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            OnboardingSymbol { name: "exclamationmark.triangle.fill"; size: 9; color: TravikColor.danger }
            Text { text: "Weak spots"; textFormat: Text.PlainText; font: TravikFont.label11Semibold; color: TravikColor.textSecondary }
            Item { Layout.fillWidth: true }
            TourMockPill { text: "Retention 91%"; tint: TravikColor.success }
        }
        TourMockRow { Layout.fillWidth: true; dot: TravikColor.coral; barWidth: 100; trailing: "6 lapses"; trailingTint: TravikColor.danger }
    }
}
