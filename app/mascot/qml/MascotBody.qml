// The elephant itself, drawn with Qt Quick Shapes in a size × 1.1 size box:
// ears, head, trunk, face and a small body with feet. `mood` picks the face
// and colouring; `pose` (0…1, the sprite position over its 30 frames) lifts
// the trunk and spreads the ears, so every mood has its 30 drawings; the
// same elephant as the review stickers (app/ui/tools/review_art.cpp).
import QtQuick
import QtQuick.Shapes

Item {
    id: body
    property string mood: "happy"
    property real size: 100
    property real pose: 0

    readonly property real s: size
    readonly property real cx: width / 2
    readonly property real cy: height / 2
    // Each mood's face: eyes, mouth, trunk height, extras.
    readonly property var faces: ({
        happy:       { eyes: "open",    mouth: "smile", trunk: 0.25, cheeks: true },
        encouraging: { eyes: "happy",   mouth: "smile", trunk: 0.55, cheeks: true },
        sad:         { eyes: "sad",     mouth: "frown", trunk: 0.0 },
        desperate:   { eyes: "wide",    mouth: "open",  trunk: 0.1 },
        angry:       { eyes: "angry",   mouth: "flat",  trunk: 0.05 },
        celebrating: { eyes: "happy",   mouth: "open",  trunk: 0.9,  cheeks: true },
        sleeping:    { eyes: "closed",  mouth: "flat",  trunk: 0.0 },
        proud:       { eyes: "happy",   mouth: "smile", trunk: 0.7,  cheeks: true },
        thinking:    { eyes: "up",      mouth: "flat",  trunk: 0.45 },
        pleading:    { eyes: "big",     mouth: "small", trunk: 0.15, cheeks: true },
        dead:        { eyes: "cross",   mouth: "flat",  trunk: 0.0 },
        begging:     { eyes: "big",     mouth: "small", trunk: 0.6,  cheeks: true },
        buff:        { eyes: "angry",   mouth: "smile", trunk: 0.8,  muscles: true },
        countdown:   { eyes: "wide",    mouth: "flat",  trunk: 0.2,  clock: true },
        crying:      { eyes: "sad",     mouth: "frown", trunk: 0.0,  tears: true },
        euphoric:    { eyes: "happy",   mouth: "open",  trunk: 1.0,  cheeks: true },
        facepressed: { eyes: "squeezed", mouth: "frown", trunk: 0.95 },
        ghost:       { eyes: "hollow",  mouth: "o",     trunk: 0.3,  ghost: true },
        hopeful:     { eyes: "big",     mouth: "smile", trunk: 0.5,  cheeks: true },
        judging:     { eyes: "half",    mouth: "flat",  trunk: 0.2 },
        panicking:   { eyes: "wide",    mouth: "o",     trunk: 0.85, sweat: true },
        smug:        { eyes: "half",    mouth: "smirk", trunk: 0.35 },
        watching:    { eyes: "side",    mouth: "flat",  trunk: 0.15 },
        worried:     { eyes: "worried", mouth: "wobble", trunk: 0.1 }
    })
    readonly property var face: faces[mood] || faces.thinking
    readonly property color skin: face.ghost ? "#e6e9f5" : mood === "dead" ? "#9ea3b8" : "#9a8fd8"
    readonly property color skinShade: face.ghost ? "#c9cde0" : mood === "dead" ? "#808597" : "#7b6fc4"
    readonly property color ink: "#1c1a33"
    readonly property real lift: Math.min(1, face.trunk + 0.25 * pose)
    readonly property real earSpread: 0.9 + 0.12 * pose

    implicitWidth: size
    implicitHeight: size * 1.1
    opacity: face.ghost ? 0.82 : 1

    Shape {
        id: art
        anchors.fill: parent
        antialiasing: true
        layer.enabled: false

        // Body and feet.
        EllipsePath {
            fillColor: body.skinShade; strokeColor: body.ink; strokeWidth: body.s * 0.02
            cx: body.cx; cy: body.cy + body.s * 0.3; rx: body.s * 0.27; ry: body.s * 0.2
        }
        EllipsePath {
            fillColor: body.skin; strokeColor: body.ink; strokeWidth: body.s * 0.018
            cx: body.cx - body.s * 0.14; cy: body.cy + body.s * 0.47; rx: body.s * 0.09; ry: body.s * 0.05
        }
        EllipsePath {
            fillColor: body.skin; strokeColor: body.ink; strokeWidth: body.s * 0.018
            cx: body.cx + body.s * 0.14; cy: body.cy + body.s * 0.47; rx: body.s * 0.09; ry: body.s * 0.05
        }
        // Ears, then their pink insides.
        EllipsePath {
            fillColor: body.skinShade; strokeColor: body.ink; strokeWidth: body.s * 0.02
            cx: body.cx - body.s * 0.3 * body.earSpread; cy: body.cy - body.s * 0.2
            rx: body.s * 0.2; ry: body.s * 0.24
        }
        EllipsePath {
            fillColor: body.skinShade; strokeColor: body.ink; strokeWidth: body.s * 0.02
            cx: body.cx + body.s * 0.3 * body.earSpread; cy: body.cy - body.s * 0.2
            rx: body.s * 0.2; ry: body.s * 0.24
        }
        EllipsePath {
            fillColor: body.face.ghost ? "#d7dcef" : "#f0b8d0"
            cx: body.cx - body.s * 0.3 * body.earSpread; cy: body.cy - body.s * 0.2
            rx: body.s * 0.12; ry: body.s * 0.16
        }
        EllipsePath {
            fillColor: body.face.ghost ? "#d7dcef" : "#f0b8d0"
            cx: body.cx + body.s * 0.3 * body.earSpread; cy: body.cy - body.s * 0.2
            rx: body.s * 0.12; ry: body.s * 0.16
        }
        // Head.
        EllipsePath {
            strokeColor: body.ink; strokeWidth: body.s * 0.022
            fillGradient: RadialGradient {
                centerX: body.cx - body.s * 0.06; centerY: body.cy - body.s * 0.28
                centerRadius: body.s * 0.36
                focalX: centerX; focalY: centerY
                GradientStop { position: 0; color: Qt.lighter(body.skin, 1.18) }
                GradientStop { position: 1; color: body.skin }
            }
            cx: body.cx; cy: body.cy - body.s * 0.2; rx: body.s * 0.26; ry: body.s * 0.25
        }
        // Trunk: an ink outline under a skin stroke, rising with the pose.
        ShapePath {
            fillColor: "transparent"; strokeColor: body.ink; strokeWidth: body.s * 0.13
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            startX: body.cx; startY: body.cy - body.s * 0.08
            PathQuad {
                controlX: body.cx + body.s * (0.02 + 0.3 * body.lift)
                controlY: body.cy - body.s * 0.08 + body.s * (0.18 - 0.03 * body.lift)
                x: body.cx + Math.cos(Math.PI / 2 - body.lift * Math.PI * 0.95) * body.s * 0.1 + body.lift * body.s * 0.32
                y: body.cy - body.s * 0.08 + Math.sin(Math.PI / 2 - body.lift * Math.PI * 0.95) * body.s * 0.3
            }
        }
        ShapePath {
            fillColor: "transparent"; strokeColor: body.skin; strokeWidth: body.s * 0.09
            capStyle: ShapePath.RoundCap; joinStyle: ShapePath.RoundJoin
            startX: body.cx; startY: body.cy - body.s * 0.08
            PathQuad {
                controlX: body.cx + body.s * (0.02 + 0.3 * body.lift)
                controlY: body.cy - body.s * 0.08 + body.s * (0.18 - 0.03 * body.lift)
                x: body.cx + Math.cos(Math.PI / 2 - body.lift * Math.PI * 0.95) * body.s * 0.1 + body.lift * body.s * 0.32
                y: body.cy - body.s * 0.08 + Math.sin(Math.PI / 2 - body.lift * Math.PI * 0.95) * body.s * 0.3
            }
        }
    }

    MascotFace {
        anchors.fill: parent
        size: body.size
        face: body.face
        ink: body.ink
    }
}
