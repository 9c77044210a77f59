// One of the elephant's eyes, centred on its item, in one of the styles
// the moods use. `side` is -1 for the left eye and 1 for the right one.
import QtQuick
import QtQuick.Shapes

Item {
    id: eye
    property string style: "open"
    property real size: 100
    property real side: 1
    property color ink: "#1c1a33"

    readonly property real r: size * 0.035
    readonly property bool round: ["open", "wide", "big", "up", "side", "worried", "sad", "angry", "half", "hollow"].indexOf(style) >= 0
    width: size * 0.1
    height: size * 0.1

    // Round pupils, bigger or smaller by style, with a highlight.
    Rectangle {
        visible: eye.round
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: eye.style === "side" ? eye.r * 0.6 : 0
        anchors.verticalCenterOffset: eye.style === "up" ? -eye.r * 0.4 : 0
        width: eye.r * (eye.style === "big" ? 2.3 : eye.style === "wide" ? 2.2 : 1.8)
        height: eye.r * (eye.style === "big" ? 2.6 : eye.style === "wide" ? 2.4 : 2.2)
        radius: width / 2
        color: eye.style === "hollow" ? "#3a3f5c" : eye.ink
        border.color: eye.style === "wide" ? "white" : "transparent"
        border.width: eye.style === "wide" ? Math.max(1, eye.size * 0.008) : 0
        Rectangle {
            visible: eye.style !== "hollow"
            x: parent.width * 0.55; y: parent.height * 0.15
            width: parent.width * (eye.style === "big" ? 0.42 : 0.3); height: width; radius: width / 2
            color: "white"
        }
    }
    // Heavy lids or brows over the round eyes.
    Shape {
        objectName: "eyeLids"
        anchors.fill: parent
        visible: ["angry", "sad", "worried", "half"].indexOf(eye.style) >= 0
        ShapePath {
            id: lid
            strokeColor: eye.ink; strokeWidth: eye.size * 0.02; fillColor: eye.style === "half" ? "#9a8fd8" : "transparent"
            capStyle: ShapePath.RoundCap
            readonly property real tilt: eye.style === "angry" ? 0.35 : eye.style === "half" ? 0 : -0.3
            startX: eye.width / 2 - eye.r * 1.4; startY: eye.height / 2 - eye.r * 1.3 - eye.side * tilt * eye.r * 1.4 + (eye.style === "half" ? eye.r * 0.9 : 0)
            // A path element has no parent of its own: the lid is named.
            PathLine { x: eye.width / 2 + eye.r * 1.4; y: eye.height / 2 - eye.r * 1.3 + eye.side * lid.tilt * eye.r * 1.4 + (eye.style === "half" ? eye.r * 0.9 : 0) }
        }
    }
    // Arcs: happy (∩), closed (∪), and the squeezed "> <".
    Shape {
        anchors.fill: parent
        visible: ["happy", "closed", "squeezed", "cross"].indexOf(eye.style) >= 0
        ShapePath {
            strokeColor: eye.ink; strokeWidth: eye.size * 0.024; fillColor: "transparent"
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            startX: eye.style === "squeezed" ? eye.width / 2 + eye.side * eye.r : eye.width / 2 - eye.r * 1.2
            startY: eye.style === "squeezed" || eye.style === "cross" ? eye.height / 2 - eye.r : eye.height / 2
            PathQuad {
                controlX: eye.width / 2
                controlY: eye.style === "happy" ? eye.height / 2 - eye.r * 2 : eye.height / 2 + eye.r * 1.6
                x: eye.style === "happy" || eye.style === "closed" ? eye.width / 2 + eye.r * 1.2 : eye.width / 2
                y: eye.style === "happy" || eye.style === "closed" ? eye.height / 2 : eye.height / 2
            }
            PathLine {
                x: eye.style === "squeezed" ? eye.width / 2 + eye.side * eye.r
                   : eye.style === "cross" ? eye.width / 2 + eye.r : eye.width / 2 + eye.r * 1.2
                y: eye.style === "squeezed" ? eye.height / 2 + eye.r
                   : eye.style === "cross" ? eye.height / 2 + eye.r : eye.height / 2
            }
        }
        // The second stroke of the cross.
        ShapePath {
            strokeColor: eye.style === "cross" ? eye.ink : "transparent"; strokeWidth: eye.size * 0.024
            fillColor: "transparent"; capStyle: ShapePath.RoundCap
            startX: eye.width / 2 + eye.r; startY: eye.height / 2 - eye.r
            PathLine { x: eye.width / 2 - eye.r; y: eye.height / 2 + eye.r }
        }
    }
}
