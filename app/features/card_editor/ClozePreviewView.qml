// What each card of a cloze text asks: one panel per card number, its own
// clozes hidden as "[...]" and the others showing their answers. Nothing is
// shown for a text without clozes.
import QtQuick
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    id: preview

    // [{ number, front }]
    property var cards: []

    spacing: TravikSpacing.sm
    visible: cards.length > 0
    objectName: "clozePreview"

    Text {
        text: "PREVIEW"
        textFormat: Text.PlainText
        font.family: TravikFont.label10Bold.family
        font.pixelSize: TravikFont.label10Bold.pixelSize
        font.weight: TravikFont.label10Bold.weight
        font.letterSpacing: 1.2
        color: TravikColor.textTertiary
    }
    Repeater {
        model: preview.cards
        delegate: Item {
            required property var modelData
            Layout.fillWidth: true
            implicitHeight: panelColumn.implicitHeight + 16
            objectName: "clozeCard_" + modelData.number
            GlassPanel { anchors.fill: parent; tier: "medium" }
            ColumnLayout {
                id: panelColumn
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: TravikSpacing.sm }
                spacing: TravikSpacing.xs
                Text {
                    text: "Card " + modelData.number
                    textFormat: Text.PlainText
                    font: TravikFont.label10Semibold
                    color: TravikColor.accent
                }
                Text {
                    objectName: "clozeCardText"
                    Layout.fillWidth: true
                    text: modelData.front
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.body
                    color: TravikColor.textPrimary
                }
            }
        }
    }
}
