import QtQuick
import Travik.UI

// A failure inside a settings group, in the danger colour, as plain text.
GlassSettingsRow {
    id: root
    property string message: ""

    Row {
        width: parent.width
        spacing: TravikSpacing.sm
        SymbolIcon { name: "exclamationmark.triangle.fill"; size: 12; color: TravikColor.danger }
        Text {
            width: parent.width - 20
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.danger
        }
    }
}
