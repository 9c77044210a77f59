// One way of making regions on the occlusion editor's start view: a symbol,
// a title and a line under it, read as one element.
import QtQuick
import Travik.UI

Row {
    id: row
    property string symbol: ""
    property string title: ""
    property string subtitle: ""

    spacing: TravikSpacing.lg
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + subtitle

    SymbolIcon {
        width: 24
        anchors.verticalCenter: parent.verticalCenter
        name: row.symbol
        size: 18
        color: TravikColor.accentLight
    }
    Column {
        width: row.width - 24 - row.spacing
        spacing: TravikSpacing.xxs
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
            Accessible.ignored: true
        }
        Text {
            width: parent.width
            text: row.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textTertiary
            Accessible.ignored: true
        }
    }
}
