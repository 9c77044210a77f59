// Markdown of an explanation or a follow-up reply, drawn with the blocks the
// tutor chat draws (MarkdownBlockView): headings, paragraphs, lists, tables,
// quotes and code, every text escaped StyledText of our own tags, never the
// model's markup. While the text streams, `trailingCaret` follows its last
// character (on a line of its own after a block that is not text). Links
// open outside only for http and https.
import QtQuick
import Travik.UI
import Travik.Features.Explanations

Column {
    id: root
    property string raw: ""
    property string trailingCaret: ""
    readonly property alias model: markdown

    // Whether `link` may open: http and https only, never our own scheme,
    // files or scripts.
    function openLink(link) {
        if (!/^https?:\/\/./i.test(link)) return false
        Qt.openUrlExternally(link)
        return true
    }

    spacing: TravikSpacing.md
    ExplainMarkdownModel { id: markdown; raw: root.raw }

    Repeater {
        model: markdown
        delegate: MarkdownBlockView {
            required property var model
            required property int index
            block: model.block
            objectName: "explainBlock"
            width: root.width
            trailing: index === markdown.count - 1 && markdown.endsInText ? markdown.escaped(root.trailingCaret) : ""
        }
    }
    Text {
        objectName: "explainCaretLine"
        visible: root.trailingCaret !== "" && !markdown.endsInText
        width: root.width
        text: root.trailingCaret
        textFormat: Text.PlainText
        font: TravikFont.body
        color: TravikColor.textPrimary
    }
}
