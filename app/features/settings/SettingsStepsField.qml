// A steps list typed as minutes, with the hint while the text is no list.
import QtQuick
import Travik.UI

Column {
    id: field
    property string label: ""
    property string text: ""
    property string hint: ""
    property string placeholder: "1, 10"
    signal edited(string text)

    width: parent ? parent.width : 0
    spacing: TravikSpacing.xs

    Text {
        text: field.label
        textFormat: Text.PlainText
        font: TravikFont.footnote
        color: TravikColor.textSecondary
    }
    TravikTextField {
        objectName: "steps:" + field.label
        width: Math.min(parent.width, 320)
        text: field.text
        placeholderText: field.placeholder
        Accessible.name: field.label
        onTextEdited: field.edited(text)
    }
    Text {
        objectName: "stepsHint:" + field.label
        width: parent.width
        visible: field.hint !== ""
        text: field.hint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.danger
    }
}
