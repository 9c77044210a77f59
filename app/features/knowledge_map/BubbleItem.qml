import QtQuick
import QtQuick.Shapes
import Travik.UI

// One bubble: weak halo, radial body with its shadow, rim, gloss, the ring
// of a node with subtopics, and the label its radius allows. Only the disc
// takes clicks.
ScaleButton {
    id: item

    required property var bubble  // a KnowledgeMapViewModel.bubbles entry
    property int order: 0
    property bool shown: true
    property bool reduceMotion: false
    signal activated()

    readonly property real r: bubble.radius
    readonly property color hue: bubble.isUncategorized ? TravikColor.textSecondary : bubble.heatColor
    // Pops in `order` × 40 ms after the level shows.
    property bool popped: reduceMotion

    objectName: "bubble_" + bubble.index
    x: bubble.x - r
    y: bubble.y - r
    width: 2 * r
    height: 2 * r
    containmentMask: disc
    Accessible.name: bubble.accessibilityLabel
    Accessible.description: bubble.heatDescription + ". " + (bubble.hasChildren ? "Double-tap to open its subtopics"
                                                                               : "Double-tap for mastery breakdown")
    onClicked: activated()

    onShownChanged: {
        if (reduceMotion) return
        if (!shown) { popped = false; popTimer.stop() }
        else popTimer.restart()
    }
    Timer {
        id: popTimer
        interval: item.order * 40
        onTriggered: item.popped = true
    }
    Component.onCompleted: if (shown && !reduceMotion) popTimer.restart()

    contentItem: Item {
        scale: item.popped || item.reduceMotion ? 1 : 0.6
        opacity: item.popped || item.reduceMotion ? 1 : 0
        Behavior on scale { enabled: !item.reduceMotion; MotionAnimation { token: "bouncySpring" } }
        Behavior on opacity { enabled: !item.reduceMotion; MotionAnimation { token: "bouncySpring" } }

        QtObject {
            id: disc
            function contains(point: point) : bool {
                const dx = point.x - item.r, dy = point.y - item.r
                return dx * dx + dy * dy <= item.r * item.r
            }
        }

        // Weak halo, just outside the disc.
        Rectangle {
            visible: item.bubble.weakCount > 0
            anchors.centerIn: parent
            width: 2 * item.r + 7
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.85)
        }
        // Shadow, 4 below.
        Rectangle {
            x: 0
            y: 4
            width: 2 * item.r
            height: width
            radius: width / 2
            color: Qt.rgba(item.hue.r, item.hue.g, item.hue.b, 0.18)
        }
        // Body.
        Shape {
            anchors.fill: parent
            ShapePath {
                // Starts where the arc does, so no stray segment joins them.
                startX: item.r + Math.max(0, item.r - 0.75)
                startY: item.r
                strokeWidth: 1.5
                strokeColor: Qt.rgba(item.hue.r, item.hue.g, item.hue.b, 0.8)
                fillGradient: RadialGradient {
                    centerX: item.r; centerY: item.r; centerRadius: item.r
                    focalX: item.r; focalY: item.r
                    GradientStop { position: 0; color: Qt.rgba(item.hue.r, item.hue.g, item.hue.b, 0.55) }
                    GradientStop { position: 1; color: Qt.rgba(item.hue.r, item.hue.g, item.hue.b, 0.28) }
                }
                PathAngleArc {
                    centerX: item.r; centerY: item.r
                    radiusX: Math.max(0, item.r - 0.75); radiusY: radiusX
                    startAngle: 0; sweepAngle: 360
                    moveToStart: false
                }
            }
        }
        // Gloss, inside the edge.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1.5
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(1, 1, 1, 0.18)
        }
        // Subtopic ring.
        Rectangle {
            visible: item.bubble.hasChildren
            anchors.fill: parent
            anchors.margins: TravikSpacing.xs
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(TravikColor.textPrimary.r, TravikColor.textPrimary.g, TravikColor.textPrimary.b, 0.18)
        }

        Column {
            visible: item.bubble.label === "nameAndCount" || item.bubble.label === "nameCountAndWeak"
            anchors.centerIn: parent
            width: Math.max(0, 1.8 * item.r - 12)
            spacing: 1
            Text {
                objectName: "bubbleName"
                width: parent.width
                text: item.bubble.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: TravikFont.styled(10, Font.DemiBold, false)
                color: TravikColor.textPrimary
            }
            Text {
                width: parent.width
                text: item.bubble.cardCount
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.captionBold
                color: TravikColor.textSecondary
            }
            Text {
                visible: item.bubble.label === "nameCountAndWeak"
                width: parent.width
                text: item.bubble.weakCount + " weak"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.captionBold
                color: TravikColor.warning
            }
        }
        Text {
            visible: item.bubble.label === "name"
            anchors.centerIn: parent
            width: Math.max(0, 1.9 * item.r - 8)
            text: item.bubble.name
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TravikFont.label11Semibold
            color: TravikColor.textPrimary
        }
    }
}
