import QtQuick
import QtQuick.Layouts
import Travik.UI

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
        spacing: 8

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
            spacing: 4
            Layout.maximumWidth: root.maxBubbleWidth

            Rectangle {
                id: bubble
                objectName: root.isUser ? "userBubble" : "tutorBubble"
                Layout.preferredWidth: Math.min(root.maxBubbleWidth, Math.max(blockColumn.naturalWidth, 40) + 32)
                Layout.preferredHeight: blockColumn.implicitHeight + 24
                radius: 16
                gradient: root.isUser ? userFill : null
                color: root.isUser ? "transparent" : TravikColor.surfaceFill
                border.width: 1
                border.color: root.isUser ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
                                          : TravikColor.surfaceFillStrong
                Accessible.role: Accessible.StaticText
                Accessible.name: (root.isUser ? "You" : "TrBrain") + ": " + root.content

                // The speaker's corner is sharp: bottom right for the
                // learner, bottom left for the tutor.
                Rectangle {
                    width: 16
                    height: 16
                    radius: 4
                    x: root.isUser ? parent.width - width : 0
                    y: parent.height - height
                    color: root.isUser ? Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.18)
                                       : TravikColor.surfaceFill
                    border.width: 0
                    z: -1
                }

                Column {
                    id: blockColumn
                    // The widest line the content would take unwrapped.
                    readonly property real naturalWidth: root.simple ? measure.implicitWidth : root.maxBubbleWidth
                    x: 16
                    y: 12
                    width: bubble.width - 32
                    spacing: 12
                    Text {
                        visible: root.blocks.length === 0
                        width: parent.width
                        text: root.content
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.body
                        color: TravikColor.textPrimary
                    }
                    Repeater {
                        model: root.blocks
                        delegate: MarkdownBlockView {
                            required property var modelData
                            width: blockColumn.width
                            block: modelData
                        }
                    }
                }
                // A message of plain paragraphs takes the width its lines
                // need; anything else the full width.
                Text {
                    id: measure
                    visible: false
                    text: !root.simple ? "" : (root.blocks.length === 0 ? root.content : root.blocks.map(b => b.plain).join("\n"))
                    textFormat: Text.PlainText
                    font: TravikFont.body
                }
            }
            Text {
                visible: !root.isUser && root.contextSummary !== ""
                Layout.maximumWidth: root.maxBubbleWidth
                Layout.leftMargin: 4
                Layout.rightMargin: 4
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

    Gradient {
        id: userFill
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.35) }
        GradientStop { position: 1; color: Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.18) }
    }
}
