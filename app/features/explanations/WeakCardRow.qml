// One weak card: why it is weak, its front (plain text) and its figures;
// a click opens its fix.
import QtQuick
import QtQuick.Layouts
import Travik.UI

ScaleButton {
    id: row
    // weak_card_for_qml: { cardId, frontExcerpt, detail, spoken, badgeLabel, badgeSymbol, badgeTone }
    property var card: ({})
    objectName: "weakCardRow"
    implicitHeight: content.implicitHeight + 24
    Accessible.name: card.spoken || ""
    Accessible.description: qsTr("Opens a fix proposal for this card")

    Rectangle {
        anchors.fill: parent
        radius: TravikRadius.lg
        color: Qt.rgba(1, 1, 1, 0.036)
    }
    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: TravikSpacing.lg
        anchors.rightMargin: TravikSpacing.lg
        spacing: TravikSpacing.lg
        ColumnLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xs
            WeakSpotReasonBadge {
                label: row.card.badgeLabel || ""
                symbol: row.card.badgeSymbol || ""
                tone: row.card.badgeTone || "accent"
            }
            Text {
                Layout.fillWidth: true
                text: row.card.frontExcerpt || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "weakCardDetail"
                text: row.card.detail || ""
                textFormat: Text.PlainText
                font: TravikFont.label11
                color: TravikColor.textTertiary
            }
        }
        SymbolIcon { name: "chevron.right"; size: 12; color: TravikColor.textTertiary }
    }
}
