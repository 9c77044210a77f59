// Markdown of an explanation or a chat reply: prose with its inline
// Markdown (escaped StyledText of our own tags, never the model's markup)
// and fenced code blocks that scroll sideways. While the text streams,
// `trailingCaret` follows its last character (on a line of its own after
// a code block). Links open outside only for http and https.
import QtQuick
import Travik.UI
import Travik.Features.Explanations

Column {
    id: root
    property string raw: ""
    property string trailingCaret: ""
    property font font: TravikFont.body
    property color color: TravikColor.textPrimary
    readonly property var segments: markdown.segments

    // Whether `link` may open: http and https only, never our own scheme,
    // files or scripts.
    function openLink(link) {
        if (!/^https?:\/\/./i.test(link)) return false
        Qt.openUrlExternally(link)
        return true
    }

    spacing: 8
    ExplainMarkdownModel { id: markdown; raw: root.raw }

    Repeater {
        model: root.segments
        delegate: Loader {
            id: segment
            required property var modelData
            required property int index
            readonly property bool last: index === root.segments.length - 1
            width: root.width
            sourceComponent: modelData.kind === "code" ? codeBlock : prose
            Component {
                id: prose
                Text {
                    objectName: "explainProse"
                    width: segment.width
                    text: segment.modelData.text + (segment.last ? markdown.escaped(root.trailingCaret) : "")
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    font: root.font
                    color: root.color
                    linkColor: TravikColor.accent
                    onLinkActivated: link => root.openLink(link)
                    HoverHandler { cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
                }
            }
            Component {
                id: codeBlock
                Rectangle {
                    objectName: "explainCode"
                    width: segment.width
                    height: code.implicitHeight + 16
                    radius: 16
                    color: Qt.rgba(0, 0, 0, 0.3)
                    Flickable {
                        anchors.fill: parent
                        anchors.margins: 8
                        contentWidth: code.implicitWidth
                        flickableDirection: Flickable.HorizontalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        TextEdit {
                            id: code
                            text: segment.modelData.text
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            font: TravikFont.styled(12, Font.Normal, true)
                            color: TravikColor.textPrimary
                        }
                    }
                }
            }
        }
    }
    Text {
        objectName: "explainCaretLine"
        visible: root.trailingCaret !== "" && (root.segments.length === 0 || markdown.endsInCode)
        width: root.width
        text: root.trailingCaret
        textFormat: Text.PlainText
        font: root.font
        color: root.color
    }
}
