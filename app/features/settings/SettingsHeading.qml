// The heading row above a group of settings sections.
import QtQuick
import Travik.UI

Row {
    id: heading
    property string text: ""
    property string symbol: ""
    spacing: 6
    topPadding: TravikSpacing.sm
    Accessible.role: Accessible.Heading
    Accessible.name: text
    SymbolIcon { name: heading.symbol; size: 14; color: TravikColor.textSecondary; anchors.verticalCenter: parent.verticalCenter }
    Text {
        text: heading.text
        textFormat: Text.PlainText
        font: TravikFont.captionBold
        color: TravikColor.textSecondary
        anchors.verticalCenter: parent.verticalCenter
    }
}
