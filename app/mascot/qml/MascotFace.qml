// The elephant's face over its head: eyes, cheeks, mouth and the extras of
// some moods (tears, sweat, muscles, a clock). Drawn in the body's box.
import QtQuick
import QtQuick.Shapes

Item {
    id: root
    property real size: 100
    property var face: ({ eyes: "open", mouth: "smile" })
    property color ink: "#1c1a33"

    readonly property real s: size
    readonly property real cx: width / 2
    readonly property real cy: height / 2

    Repeater {
        model: [-1, 1]
        MascotEye {
            required property int modelData
            style: root.face.eyes
            size: root.s
            side: modelData
            ink: root.ink
            x: root.cx + modelData * root.s * 0.13 - width / 2
            y: root.cy - root.s * 0.22 - height / 2
        }
    }
    Repeater {
        model: root.face.cheeks ? [-1, 1] : []
        Rectangle {
            required property int modelData
            width: root.s * 0.08; height: root.s * 0.05; radius: height / 2
            x: root.cx + modelData * root.s * 0.17 - width / 2
            y: root.cy - root.s * 0.13 - height / 2
            color: Qt.rgba(0.957, 0.447, 0.714, 0.35)
        }
    }
    // Mouth beside the trunk.
    Shape {
        anchors.fill: parent
        ShapePath {
            readonly property string m: root.face.mouth
            strokeColor: root.ink; strokeWidth: root.s * 0.018
            fillColor: m === "open" || m === "o" ? "#5b2340" : "transparent"
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            startX: root.cx + root.s * (m === "o" ? 0.12 : 0.08); startY: root.cy - root.s * 0.1
            PathQuad {
                controlX: root.cx + root.s * (parent.m === "o" ? 0.15 : 0.125)
                controlY: root.cy - root.s * (parent.m === "smile" || parent.m === "open" ? 0.04
                                             : parent.m === "frown" ? 0.14
                                             : parent.m === "o" ? 0.05
                                             : parent.m === "smirk" ? 0.07 : 0.1)
                x: root.cx + root.s * (parent.m === "o" ? 0.18 : parent.m === "small" ? 0.13 : 0.17)
                y: root.cy - root.s * (parent.m === "smirk" ? 0.13 : parent.m === "wobble" ? 0.11 : 0.1)
            }
            PathQuad {
                controlX: root.cx + root.s * 0.125
                controlY: root.cy - root.s * (parent.m === "open" ? 0.0 : parent.m === "o" ? 0.15 : 0.1)
                x: root.cx + root.s * (parent.m === "o" ? 0.12 : 0.08); y: root.cy - root.s * 0.1
            }
        }
    }
    // Tears.
    Repeater {
        model: root.face.tears ? [-1, 1] : []
        Rectangle {
            required property int modelData
            width: root.s * 0.035; height: root.s * 0.09; radius: width / 2
            x: root.cx + modelData * root.s * 0.16 - width / 2
            y: root.cy - root.s * 0.19
            color: Qt.rgba(0.376, 0.647, 0.98, 0.85)
        }
    }
    // A bead of sweat on the brow.
    Rectangle {
        visible: !!root.face.sweat
        width: root.s * 0.045; height: root.s * 0.07; radius: width / 2
        x: root.cx - root.s * 0.24; y: root.cy - root.s * 0.38
        color: Qt.rgba(0.376, 0.647, 0.98, 0.9)
    }
    // Arms flexed beside the body.
    Repeater {
        model: root.face.muscles ? [-1, 1] : []
        Rectangle {
            required property int modelData
            width: root.s * 0.16; height: root.s * 0.13; radius: height / 2
            x: root.cx + modelData * root.s * 0.3 - width / 2
            y: root.cy + root.s * 0.18
            color: "#8a7fd0"; border.color: root.ink; border.width: root.s * 0.016
        }
    }
    // A small clock on the belly.
    Rectangle {
        visible: !!root.face.clock
        width: root.s * 0.16; height: width; radius: width / 2
        x: root.cx - width / 2; y: root.cy + root.s * 0.22
        color: "#fcc94d"; border.color: root.ink; border.width: root.s * 0.014
        Rectangle { x: parent.width / 2 - width / 2; y: parent.height * 0.2; width: root.s * 0.012; height: parent.height * 0.32; color: root.ink }
        Rectangle { x: parent.width / 2; y: parent.height / 2 - height / 2; width: parent.width * 0.25; height: root.s * 0.012; color: root.ink }
    }
}
