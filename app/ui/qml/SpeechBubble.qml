import QtQuick
import Travik.UI

// Content in a rounded, glassy bubble with an optional diamond tail under it,
// the way the mascot speaks. The defaults are the mascot's dialogue style.
// Give `text` for the text form (13-point medium, centred, at most four
// lines, plain), or put any item inside (then `text` is ignored).
//   tail: "bottomCentered", "bottomTrailing" or "none"
//   minWidth / maxWidth: the bubble's width limits including its padding;
//                        a negative value means no limit
Item {
    id: root
    property string text: ""
    property color background: Qt.rgba(30 / 255, 32 / 255, 50 / 255, 0.95)
    property color border: Qt.rgba(1, 1, 1, 0.12)
    property real cornerRadius: 14
    property real horizontalPadding: TravikSpacing.lg
    property real verticalPadding: 10
    property real maxWidth: 280
    property real minWidth: 140
    property string tail: "bottomCentered"
    property real tailSize: 14
    property real shadowRadius: 12
    property real shadowYOffset: 8
    default property alias content: holder.data

    readonly property bool hasTail: tail === "bottomCentered" || tail === "bottomTrailing"
    readonly property Item body: holder.children.length > 0 ? holder.children[0] : textForm
    readonly property real contentWidth: body.implicitWidth
    // The bubble's own size; the tail's lower half adds tailSize / 2 below.
    readonly property real bubbleWidth: Math.max(minWidth >= 0 ? minWidth : 0,
        Math.min(maxWidth >= 0 ? maxWidth : Infinity, contentWidth + 2 * horizontalPadding))
    readonly property real bubbleHeight: body.height + 2 * verticalPadding

    implicitWidth: bubbleWidth
    implicitHeight: bubbleHeight + (hasTail ? tailSize / 2 : 0)

    // Drop shadow: black at 0.3, below the bubble.
    Rectangle {
        x: 0
        y: root.shadowYOffset
        width: root.bubbleWidth
        height: root.bubbleHeight
        radius: root.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.3 * Math.min(1, 6 / Math.max(1, root.shadowRadius)))
        visible: root.shadowRadius > 0
    }
    Rectangle {
        objectName: "bubble"
        width: root.bubbleWidth
        height: root.bubbleHeight
        radius: root.cornerRadius
        color: root.background
        border.width: 1
        border.color: root.border
    }
    // The tail: a diamond whose centre sits on the bubble's bottom edge.
    Rectangle {
        objectName: "bubbleTail"
        visible: root.hasTail
        width: root.tailSize
        height: root.tailSize
        radius: 2
        rotation: 45
        color: root.background
        border.width: 1
        border.color: root.border
        x: root.tail === "bottomTrailing" ? root.bubbleWidth - 20 - root.tailSize
                                          : (root.bubbleWidth - root.tailSize) / 2
        y: root.bubbleHeight - root.tailSize / 2
    }
    Item {
        id: holder
        x: root.horizontalPadding
        y: root.verticalPadding
        width: root.bubbleWidth - 2 * root.horizontalPadding
        height: root.body.height
    }
    Text {
        id: textForm
        objectName: "bubbleText"
        visible: holder.children.length === 0
        x: root.horizontalPadding
        y: root.verticalPadding
        width: root.bubbleWidth - 2 * root.horizontalPadding
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        font.family: TravikFont.family
        font.pixelSize: 13
        font.weight: Font.Medium
        color: TravikColor.textPrimary
    }
}
