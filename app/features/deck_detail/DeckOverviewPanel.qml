// The top of the deck screen: how far the learner is with the deck and the
// button that starts studying it. With nothing new, learning or due it
// congratulates instead. It reads nothing from the core: the screen hands
// it the view model's numbers and owns the life-drain flag.
//
//   masteryPct, masteryText, masteryColor, newCount, learningCount,
//   dueCount, estMinutes: the deck's numbers;
//   lifeDrainMode: the screen's flag; the switch asks to change it through
//   lifeDrainToggled(on);
//   studyRequested(): the study button.
import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Travik.UI

Item {
    id: panel

    property real masteryPct: 0
    property string masteryText: "0%"
    property color masteryColor: TravikColor.textTertiary
    property int newCount: 0
    property int learningCount: 0
    property int dueCount: 0
    property int estMinutes: 0
    property bool lifeDrainMode: false
    readonly property bool caughtUp: newCount + learningCount + dueCount < 1
    signal lifeDrainToggled(bool on)
    signal studyRequested()

    objectName: "deckOverviewPanel"
    implicitHeight: (caughtUp ? caughtUpContent.implicitHeight : studyContent.implicitHeight) + 48

    GlassPanel {
        anchors.fill: parent
        tier: "heavy"
    }

    Column {
        id: caughtUpContent
        objectName: "deckCaughtUp"
        visible: panel.caughtUp
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: TravikSpacing.sm
        topPadding: TravikSpacing.sm
        bottomPadding: TravikSpacing.sm

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "checkmark.circle.fill"
            size: 48
            color: TravikColor.emerald
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Congratulations!"
            textFormat: Text.PlainText
            font: TravikFont.label22Bold
            color: TravikColor.emerald
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "You've studied all cards due for today in this deck."
            textFormat: Text.PlainText
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }

    Column {
        id: studyContent
        visible: !panel.caughtUp
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: TravikSpacing.lg

        Item {
            objectName: "masteryRing"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            Shape {
                id: ring
                anchors.fill: parent
                readonly property real fraction: Math.max(0, Math.min(1, panel.masteryPct / 100))
                ShapePath {
                    strokeWidth: 6
                    strokeColor: TravikColor.surfaceFill
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc { centerX: 40; centerY: 40; radiusX: 37; radiusY: 37; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    strokeWidth: ring.fraction > 0 ? 6 : 0
                    strokeColor: ring.fraction > 0 ? panel.masteryColor : "transparent"
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    // From twelve o'clock, clockwise.
                    PathAngleArc { centerX: 40; centerY: 40; radiusX: 37; radiusY: 37; startAngle: -90; sweepAngle: 360 * ring.fraction }
                }
            }
            Text {
                objectName: "masteryText"
                anchors.centerIn: parent
                text: panel.masteryText
                textFormat: Text.PlainText
                font: TravikFont.rounded20Heavy
                color: panel.masteryColor
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 40
            Repeater {
                model: [
                    { label: "NEW", value: panel.newCount, tint: TravikColor.indigoLight },
                    { label: "LEARNING", value: panel.learningCount, tint: TravikColor.amber },
                    { label: "DUE", value: panel.dueCount, tint: TravikColor.emerald }
                ]
                delegate: Column {
                    required property var modelData
                    objectName: "count_" + modelData.label
                    spacing: TravikSpacing.xs
                    RollingNumber {
                        anchors.horizontalCenter: parent.horizontalCenter
                        value: parent.modelData.value
                        font: TravikFont.display24
                        color: parent.modelData.tint
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: TravikFont.label11Semibold.pixelSize
                        font.weight: TravikFont.label11Semibold.weight
                        font.letterSpacing: 1.2
                        color: parent.modelData.tint
                    }
                }
            }
        }

        Text {
            objectName: "estimatedTime"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: panel.estMinutes >= 1
            text: "~" + panel.estMinutes + " min"
            textFormat: Text.PlainText
            font: TravikFont.label13
            color: TravikColor.textTertiary
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: drainRow.implicitWidth + 32
            height: drainRow.implicitHeight + 16
            radius: height / 2
            color: panel.lifeDrainMode ? Qt.rgba(1, 0.42, 0.42, 0.08) : "transparent"
            Row {
                id: drainRow
                anchors.centerIn: parent
                spacing: TravikSpacing.sm
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2665"
                    textFormat: Text.PlainText
                    font: TravikFont.label13
                    color: panel.lifeDrainMode ? TravikColor.danger : TravikColor.textTertiary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Life Drain"
                    textFormat: Text.PlainText
                    font: TravikFont.label13Semibold
                    color: panel.lifeDrainMode ? TravikColor.danger : TravikColor.textSecondary
                }
                TravikToggle {
                    objectName: "lifeDrainSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    checked: panel.lifeDrainMode
                    Accessible.name: "Life Drain"
                    onToggled: panel.lifeDrainToggled(checked)
                }
            }
        }

        LiquidButton {
            objectName: "studyButton"
            anchors.horizontalCenter: parent.horizontalCenter
            variant: panel.lifeDrainMode ? "rating" : "primary"
            ratingColor: "again"
            text: panel.lifeDrainMode ? "Life Drain!" : "Study Now"
            onClicked: panel.studyRequested()
        }
    }
}
