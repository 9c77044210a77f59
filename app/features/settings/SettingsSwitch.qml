// A labelled switch with an optional caption below it.
import QtQuick
import Travik.UI

Column {
    id: row

    property alias text: toggle.text
    property alias checked: toggle.checked
    property string caption: ""
    property color captionColor: TravikColor.textSecondary
    property string hint: ""
    signal toggled(bool on)

    width: parent ? parent.width : 0
    spacing: TravikSpacing.xxs

    TravikToggle {
        id: toggle
        objectName: "switch:" + row.text
        width: parent.width
        Accessible.name: row.text
        Accessible.description: row.hint
        onToggled: row.toggled(checked)
    }
    Text {
        width: parent.width
        visible: row.caption !== ""
        text: row.caption
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: row.captionColor
    }
}
