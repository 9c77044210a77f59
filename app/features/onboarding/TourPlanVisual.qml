// The learner's plan: the subject, the deck's size and the daily pace.
import QtQuick
import QtQuick.Layouts
import Travik.UI

TourMockPanel {
    id: visual

    property string subjectLabel: ""
    property int cardsPerDay: -1
    property int deckCardCount: -1
    accent: TravikColor.accent

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        MascotSlot { Layout.alignment: Qt.AlignHCenter; mood: "encouraging"; size: 68; Accessible.ignored: true }
        TourMockPill {
            visible: visual.subjectLabel !== ""
            Layout.alignment: Qt.AlignHCenter
            text: visual.subjectLabel
            tint: TravikColor.accent
            filled: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            Repeater {
                model: [{ shown: visual.deckCardCount > 0, value: String(visual.deckCardCount), label: "cards ready", tint: TravikColor.infoBlue },
                        { shown: visual.cardsPerDay > 0, value: String(visual.cardsPerDay), label: "a day", tint: TravikColor.success },
                        { shown: true, value: "~5", label: "min a day", tint: TravikColor.warning }]
                delegate: Rectangle {
                    required property var modelData
                    visible: modelData.shown
                    objectName: "planTile"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: planColumn.implicitHeight + 16
                    radius: 10
                    color: Qt.rgba(modelData.tint.r, modelData.tint.g, modelData.tint.b, 0.10)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.value + " " + modelData.label
                    Column {
                        id: planColumn
                        anchors.centerIn: parent
                        spacing: TravikSpacing.xxs
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.value; textFormat: Text.PlainText; font: TravikFont.display24; color: modelData.tint }
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.label; textFormat: Text.PlainText; font: TravikFont.label9Medium; color: TravikColor.textMuted }
                    }
                }
            }
        }
    }
}
