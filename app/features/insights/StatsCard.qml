// A heavy glass card with a title above its content.
import QtQuick
import Travik.UI

GlassPanel {
    id: card

    property string title: ""
    property real spacing: TravikSpacing.lg
    default property alias cardContent: body.data

    tier: "heavy"
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        x: 24
        y: 24
        width: card.width - 48
        spacing: card.spacing
        Text {
            text: card.title
            textFormat: Text.PlainText
            font: TravikFont.label15Semibold
            color: TravikColor.textPrimary
        }
        Column {
            id: body
            width: parent.width
            spacing: card.spacing
        }
    }
}
