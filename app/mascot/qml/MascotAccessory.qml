// One worn accessory, drawn by code where the accessory table puts it: its
// picture `imageSizeFactor` × size wide, centred, moved `imageYOffsetFactor`
// × size from the mascot's centre. `accessory` is a MascotCatalog map.
import QtQuick
import QtQuick.Shapes

Item {
    id: root
    property var accessory: ({})
    property real size: 100

    readonly property string kind: accessory.id || ""
    objectName: "mascotAccessory"
    // Height of each picture relative to its width.
    readonly property var aspects: ({ party_hat: 1.35, grad_cap: 0.62, cool_shades: 0.34,
                                      nerd_glasses: 0.36, scarf: 0.8, hero_cape: 0.9 })
    width: size * (accessory.imageSizeFactor || 0)
    height: width * (aspects[kind] || 1)
    x: (parent ? parent.width : size) / 2 - width / 2
    y: (parent ? parent.height : size * 1.1) / 2 + size * (accessory.imageYOffsetFactor || 0) - height / 2
    Accessible.role: Accessible.Graphic
    Accessible.name: "Wearing " + (accessory.name || "")
    enabled: false

    readonly property real w: width
    readonly property real h: height
    readonly property color ink: "#1c1a33"

    // Party hat: a striped cone with a pom-pom.
    Shape {
        anchors.fill: parent
        visible: root.kind === "party_hat"
        ShapePath {
            strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.06); joinStyle: ShapePath.RoundJoin
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: root.w; y2: root.h
                GradientStop { position: 0; color: "#fcc94d" }
                GradientStop { position: 0.5; color: "#f472b6" }
                GradientStop { position: 1; color: "#fcc94d" }
            }
            startX: root.w * 0.5; startY: root.h * 0.18
            PathLine { x: root.w * 0.95; y: root.h * 0.97 }
            PathQuad { controlX: root.w * 0.5; controlY: root.h * 1.05; x: root.w * 0.05; y: root.h * 0.97 }
            PathLine { x: root.w * 0.5; y: root.h * 0.18 }
        }
        EllipsePath { fillColor: "#ffffff"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.05)
                      cx: root.w * 0.5; cy: root.h * 0.12; rx: root.w * 0.14; ry: root.w * 0.14 }
    }
    // Graduation cap: the board, the skull cap and a gold tassel.
    Shape {
        anchors.fill: parent
        visible: root.kind === "grad_cap"
        ShapePath {
            fillColor: "#2a2f45"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.03)
            startX: root.w * 0.22; startY: root.h * 0.45
            PathLine { x: root.w * 0.78; y: root.h * 0.45 }
            PathLine { x: root.w * 0.74; y: root.h * 0.95 }
            PathQuad { controlX: root.w * 0.5; controlY: root.h * 1.05; x: root.w * 0.26; y: root.h * 0.95 }
            PathLine { x: root.w * 0.22; y: root.h * 0.45 }
        }
        ShapePath {
            fillColor: "#363c58"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.03)
            joinStyle: ShapePath.RoundJoin
            startX: root.w * 0.5; startY: 0
            PathLine { x: root.w; y: root.h * 0.3 }
            PathLine { x: root.w * 0.5; y: root.h * 0.6 }
            PathLine { x: 0; y: root.h * 0.3 }
            PathLine { x: root.w * 0.5; y: 0 }
        }
        ShapePath {
            fillColor: "transparent"; strokeColor: "#FFD700"; strokeWidth: Math.max(1, root.w * 0.035)
            capStyle: ShapePath.RoundCap
            startX: root.w * 0.5; startY: root.h * 0.3
            PathLine { x: root.w * 0.9; y: root.h * 0.42 }
            PathLine { x: root.w * 0.9; y: root.h * 0.8 }
        }
    }
    // Glasses: two lenses and a bridge; dark for the shades, round blue
    // frames for the nerd glasses.
    Repeater {
        model: root.kind === "cool_shades" || root.kind === "nerd_glasses" ? [-1, 1] : []
        Rectangle {
            required property int modelData
            readonly property bool shades: root.kind === "cool_shades"
            width: root.w * (shades ? 0.4 : 0.36)
            height: root.h * (shades ? 0.95 : 1)
            radius: shades ? height * 0.35 : height / 2
            x: root.w / 2 + modelData * root.w * 0.25 - width / 2
            y: (root.h - height) / 2
            color: shades ? "#1c1a33" : Qt.rgba(0.66, 0.78, 0.91, 0.25)
            border.color: shades ? "#0b0a18" : "#60a5fa"
            border.width: Math.max(1, root.w * 0.035)
            Rectangle {
                visible: parent.shades
                x: parent.width * 0.2; y: parent.height * 0.18
                width: parent.width * 0.35; height: parent.height * 0.18; radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.45)
            }
        }
    }
    Rectangle {
        visible: root.kind === "cool_shades" || root.kind === "nerd_glasses"
        x: root.w * 0.42; y: root.h * 0.35
        width: root.w * 0.16; height: Math.max(1, root.w * 0.035)
        color: root.kind === "cool_shades" ? "#0b0a18" : "#60a5fa"
    }
    // Scarf: a red knot with two hanging ends.
    Shape {
        anchors.fill: parent
        visible: root.kind === "scarf"
        ShapePath {
            fillColor: "#ef4444"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.04)
            joinStyle: ShapePath.RoundJoin
            startX: root.w * 0.35; startY: root.h * 0.3
            PathLine { x: root.w * 0.1; y: root.h * 0.95 }
            PathLine { x: root.w * 0.42; y: root.h * 0.88 }
            PathLine { x: root.w * 0.5; y: root.h * 0.35 }
        }
        ShapePath {
            fillColor: "#dc2626"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.04)
            joinStyle: ShapePath.RoundJoin
            startX: root.w * 0.55; startY: root.h * 0.3
            PathLine { x: root.w * 0.92; y: root.h * 0.9 }
            PathLine { x: root.w * 0.62; y: root.h * 0.98 }
            PathLine { x: root.w * 0.45; y: root.h * 0.35 }
        }
        EllipsePath { fillColor: "#f87171"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.04)
                      cx: root.w * 0.5; cy: root.h * 0.28; rx: root.w * 0.2; ry: root.h * 0.2 }
    }
    // Hero cape: two flaps over the shoulders, open in front, with a clasp.
    Shape {
        anchors.fill: parent
        visible: root.kind === "hero_cape"
        ShapePath {
            fillColor: "#f59e0b"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.02)
            joinStyle: ShapePath.RoundJoin
            startX: root.w * 0.38; startY: 0
            PathQuad { controlX: root.w * 0.05; controlY: root.h * 0.1; x: 0; y: root.h }
            PathLine { x: root.w * 0.22; y: root.h * 0.9 }
            PathQuad { controlX: root.w * 0.28; controlY: root.h * 0.35; x: root.w * 0.46; y: root.h * 0.08 }
        }
        ShapePath {
            fillColor: "#f59e0b"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.02)
            joinStyle: ShapePath.RoundJoin
            startX: root.w * 0.62; startY: 0
            PathQuad { controlX: root.w * 0.95; controlY: root.h * 0.1; x: root.w; y: root.h }
            PathLine { x: root.w * 0.78; y: root.h * 0.9 }
            PathQuad { controlX: root.w * 0.72; controlY: root.h * 0.35; x: root.w * 0.54; y: root.h * 0.08 }
        }
        EllipsePath { fillColor: "#FFD700"; strokeColor: root.ink; strokeWidth: Math.max(1, root.w * 0.02)
                      cx: root.w * 0.5; cy: root.h * 0.06; rx: root.w * 0.07; ry: root.w * 0.07 }
    }
}
