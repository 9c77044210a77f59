// The uploaded sources as a growing knowledge base: its tier, how far it
// has come in the tier, and the counts.
import QtQuick
import QtQuick.Layouts
import Travik.UI

GlassPanel {
    id: card
    property string tierName: ""
    property real progress: 0
    property string summary: ""

    objectName: "knowledgeBaseCard"
    tier: "medium"
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: "Knowledge base, " + tierName + " tier"
    Accessible.description: summary

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            TrBrainIconChip { systemName: "books.vertical.fill"; tint: TravikColor.success }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: TravikSpacing.xxs
                Text { text: "Knowledge base"; textFormat: Text.PlainText; font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
                Text {
                    objectName: "knowledgeSummary"
                    Layout.fillWidth: true
                    text: card.summary
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }
            Rectangle {
                implicitWidth: pill.implicitWidth + 16
                implicitHeight: pill.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(TravikColor.success.r, TravikColor.success.g, TravikColor.success.b, 0.15)
                Text { id: pill; anchors.centerIn: parent; text: card.tierName; textFormat: Text.PlainText; font: TravikFont.captionBold; color: TravikColor.success }
            }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 6
            Rectangle { anchors.fill: parent; radius: 3; color: Qt.rgba(1, 1, 1, 0.1) }
            Rectangle {
                height: 6
                radius: 3
                color: TravikColor.success
                width: Math.max(6, parent.width * Math.max(0, Math.min(1, card.progress)))
                Behavior on width { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "gentleSpring" } }
            }
        }
    }
}
