import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Travik.UI
import Travik.Features.Tutor

// One chat message: the learner's on the trailing side in a violet bubble,
// the tutor's on the leading side after its avatar, with the study context
// it used under it.
Item {
    id: root
    property bool isUser: false
    property string content: ""
    property string contextSummary: ""
    property var blocks: []
    readonly property real maxBubbleWidth: Math.max(120, width - 60 - (isUser ? 0 : 36))
    readonly property bool simple: blocks.length === 0 || blocks.every(b => b.kind === "paragraph")

    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        width: root.width
        spacing: TravikSpacing.sm

        Item { visible: root.isUser; Layout.fillWidth: true; Layout.minimumWidth: 60 }
        TrBrainAvatar {
            visible: !root.isUser
            Layout.alignment: Qt.AlignTop
            mood: "happy"
            size: 28
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: false
            spacing: TravikSpacing.xs
            Layout.maximumWidth: root.maxBubbleWidth

            Rectangle {
                id: bubble
                objectName: root.isUser ? "userBubble" : "tutorBubble"
                Layout.preferredWidth: Math.min(root.maxBubbleWidth, Math.max(blockColumn.naturalWidth, 40) + 32)
                Layout.preferredHeight: blockColumn.implicitHeight + 24
                color: "transparent"
                Accessible.role: Accessible.StaticText
                Accessible.name: (root.isUser ? "You" : "TrBrain") + ": " + root.content

                // One outline, rounded but for the speaker's corner: bottom
                // right for the learner, bottom left for the tutor. (A
                // square laid under a rounded rectangle shows through a
                // see-through fill.)
                Shape {
                    id: outline
                    objectName: "bubbleOutline"
                    anchors.fill: parent
                    readonly property real round: 16
                    readonly property real sharp: 4
                    readonly property real bottomRight: root.isUser ? sharp : round
                    readonly property real bottomLeft: root.isUser ? round : sharp
                    // The stroke's middle runs half a pixel inside the edge.
                    readonly property real l: 0.5
                    readonly property real t: 0.5
                    readonly property real r: width - 0.5
                    readonly property real b: height - 0.5
                    ShapePath {
                        strokeWidth: 1
                        strokeColor: root.isUser ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
                                                 : TravikColor.surfaceFillStrong
                        fillColor: root.isUser ? "transparent" : TravikColor.surfaceFill
                        fillGradient: root.isUser ? userFill : null
                        startX: outline.l + outline.round
                        startY: outline.t
                        PathLine { x: outline.r - outline.round; y: outline.t }
                        PathArc { x: outline.r; y: outline.t + outline.round; radiusX: outline.round; radiusY: outline.round }
                        PathLine { x: outline.r; y: outline.b - outline.bottomRight }
                        PathArc {
                            x: outline.r - outline.bottomRight; y: outline.b
                            radiusX: outline.bottomRight; radiusY: outline.bottomRight
                        }
                        PathLine { x: outline.l + outline.bottomLeft; y: outline.b }
                        PathArc {
                            x: outline.l; y: outline.b - outline.bottomLeft
                            radiusX: outline.bottomLeft; radiusY: outline.bottomLeft
                        }
                        PathLine { x: outline.l; y: outline.t + outline.round }
                        PathArc { x: outline.l + outline.round; y: outline.t; radiusX: outline.round; radiusY: outline.round }
                    }
                }

                Column {
                    id: blockColumn
                    // The widest line the content would take unwrapped.
                    readonly property real naturalWidth: root.simple && measure.text !== "" ? measure.implicitWidth : root.maxBubbleWidth
                    x: 16
                    y: 12
                    width: bubble.width - 32
                    spacing: TravikSpacing.md
                    Text {
                        visible: root.blocks.length === 0
                        width: parent.width
                        text: visible ? root.content : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.body
                        color: TravikColor.textPrimary
                    }
                    // A long answer fills in a slice of blocks per frame.
                    Repeater {
                        model: MarkdownBlockRows { blocks: root.blocks }
                        delegate: MarkdownBlockView {
                            required property var model
                            width: blockColumn.width
                            block: model.block
                        }
                    }
                }
                // A short message of plain paragraphs takes the width its
                // lines need; anything else the full width (a long one would
                // be laid out whole, unwrapped, only to learn that).
                Text {
                    id: measure
                    visible: false
                    text: !root.simple || root.content.length > 2000 ? ""
                        : (root.blocks.length === 0 ? root.content : root.blocks.map(b => b.plain).join("\n"))
                    textFormat: Text.PlainText
                    font: TravikFont.body
                }
            }
            Text {
                visible: !root.isUser && root.contextSummary !== ""
                Layout.maximumWidth: root.maxBubbleWidth
                Layout.leftMargin: TravikSpacing.xs
                Layout.rightMargin: TravikSpacing.xs
                text: root.contextSummary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textTertiary
                Accessible.name: "Context used: " + root.contextSummary
            }
        }
        Item { visible: !root.isUser; Layout.fillWidth: true; Layout.minimumWidth: 60 }
    }

    LinearGradient {
        id: userFill
        x1: 0
        y1: 0
        x2: bubble.width
        y2: 0
        GradientStop { position: 0; color: Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.35) }
        GradientStop { position: 1; color: Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.18) }
    }
}
