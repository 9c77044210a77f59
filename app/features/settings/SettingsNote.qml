// A marked line where a part of the settings is not available in this build.
import QtQuick
import Travik.UI

Row {
    id: note
    property string text: ""
    objectName: "note"
    width: parent ? parent.width : 0
    spacing: TravikSpacing.sm
    SymbolIcon {
        name: "info.circle"
        size: 14
        color: TravikColor.textTertiary
    }
    Text {
        width: note.width - 22
        text: note.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
}
