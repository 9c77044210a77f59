// The game layer in miniature: a health bar that drains once, then gems,
// streak freezes and the shop.
import QtQuick
import QtQuick.Layouts
import Travik.UI

TourMockPanel {
    id: visual

    property real hp: 1.0
    accent: TravikColor.blush
    Accessible.role: Accessible.Graphic
    Accessible.name: "A health bar that drains on wrong answers, plus gems, streak freezes, and the shop"

    Component.onCompleted: {
        if (TravikAccessibility.reduceMotion) hp = 0.62
        else drain.start()
    }
    SequentialAnimation {
        id: drain
        PauseAnimation { duration: 350 }
        NumberAnimation { target: visual; property: "hp"; to: 0.62; duration: 700; easing.type: Easing.OutCubic }
    }

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            OnboardingSymbol { name: "heart.fill"; size: 11; color: TravikColor.destructive }
            Item {
                Layout.fillWidth: true
                height: 8
                Rectangle { anchors.fill: parent; radius: TravikRadius.xs; color: TravikColor.black20 }
                Rectangle {
                    objectName: "healthFill"
                    width: parent.width * visual.hp
                    height: parent.height
                    radius: TravikRadius.xs
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: TravikColor.success }
                        GradientStop { position: 1; color: TravikColor.warning }
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Miss a card and you lose health. Run out and the session ends."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.label9Medium
            color: TravikColor.textMuted
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: TravikColor.surfaceFillStrong }
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            Repeater {
                model: [{ symbol: "diamond.fill", tint: TravikColor.violetLight, label: "Gems" },
                        { symbol: "snowflake", tint: TravikColor.blueLight, label: "Streak freeze" },
                        { symbol: "bag.fill", tint: TravikColor.warning, label: "Shop" }]
                delegate: Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: tileColumn.implicitHeight + 8
                    radius: TravikRadius.sm
                    color: Qt.rgba(modelData.tint.r, modelData.tint.g, modelData.tint.b, 0.10)
                    Column {
                        id: tileColumn
                        anchors.centerIn: parent
                        spacing: 3
                        OnboardingSymbol { anchors.horizontalCenter: parent.horizontalCenter; name: modelData.symbol; size: 11; color: modelData.tint }
                        Text { text: modelData.label; textFormat: Text.PlainText; font: TravikFont.label9Medium; color: TravikColor.textMuted }
                    }
                }
            }
        }
    }
}
