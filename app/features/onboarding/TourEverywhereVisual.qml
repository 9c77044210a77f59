// Where Travik works: this desktop and its widgets, fully offline.
import QtQuick
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    spacing: TravikSpacing.lg
    Accessible.role: Accessible.Graphic
    Accessible.name: "Travik on this desktop and its widgets, working offline"

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: TravikSpacing.xl
        Repeater {
            model: [{ symbol: "desktopcomputer", name: "Desktop" }, { symbol: "widget.small", name: "Widgets" }]
            delegate: Column {
                required property var modelData
                spacing: TravikSpacing.xs
                OnboardingSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: modelData.symbol; size: 30; color: TravikColor.accent }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.name
                    textFormat: Text.PlainText
                    font: TravikFont.label9Medium
                    color: TravikColor.textMuted
                }
            }
        }
    }
    Item {
        Layout.fillWidth: true
        implicitHeight: offline.implicitHeight
        TourMockPanel {
            id: offline
            width: parent.width
            accent: TravikColor.accent
            RowLayout {
                width: parent.width
                spacing: TravikSpacing.sm
                OnboardingSymbol { name: "wifi.slash"; size: 11; color: TravikColor.success }
                Text {
                    Layout.fillWidth: true
                    text: "Works fully offline \u2014 sync is optional"
                    textFormat: Text.PlainText
                    font: TravikFont.label9Medium
                    color: TravikColor.textSecondary
                }
            }
        }
    }
}
