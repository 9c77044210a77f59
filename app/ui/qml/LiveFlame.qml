import QtQuick
import Travik.UI

// The streak flame: flickers, glows and sends sparks up according to its tier
// (set tier, or streak to have the tier follow it).
// Any change of igniteToken flares it once.
Item {
    id: root
    property int streak: 0
    // "dormant" ... "eternal"; follows streak unless set.
    property string tier: TravikBadges.streakTier(streak)
    property real size: 15
    property bool atRisk: false
    property int igniteToken: 0
    property real flare: 0
    property real t: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool reduceTransparency: TravikAccessibility.reduceTransparency
    readonly property var style: TravikBadges.streakTierStyle(tier, atRisk)
    readonly property bool dormant: style.tier === "dormant"
    readonly property real intensity: style.effectiveIntensity
    readonly property real flicker: (reduceMotion || dormant) ? 1
        : 1 + style.flickerAmplitude * (0.65 * Math.sin(3.1 * t) + 0.35 * Math.sin(7.3 * t)) + 0.22 * flare
    readonly property real glow: dormant ? 0 : reduceMotion ? 0.8 * intensity
        : intensity * (0.85 + 0.15 * Math.sin(1.7 * t)) + 0.5 * flare

    width: 1.1 * size
    height: 1.1 * size
    Accessible.ignored: true

    // Steps on the decorative loops' shared clock (12 a second, on the same
    // frames as the window's other loops); rests while nobody uses the
    // application (an idle window stays idle).
    DecorClock {
        running: root.visible && !root.reduceMotion && !root.dormant && TravikActivity.userActive
        onElapsedChanged: root.t = Date.now() / 1000 - 978307200
    }

    onIgniteTokenChanged: {
        if (reduceMotion) return
        flareAnimation.restart()
    }
    NumberAnimation {
        id: flareAnimation
        target: root
        property: "flare"
        from: 1; to: 0
        duration: 900
        easing.type: Easing.OutQuad
    }

    RadialGlow {
        visible: root.glow > 0 && !root.reduceTransparency
        anchors.centerIn: parent
        width: 4 * root.size
        height: 4 * root.size
        radius: (0.9 * root.glow + 1.5) * root.size
        stops: [
            { position: 0, color: Qt.rgba(0xf9 / 255, 0x73 / 255, 0x16 / 255, Math.min(1, 0.42 * root.glow)) },
            { position: 0.5, color: Qt.rgba(0xfb / 255, 0xbf / 255, 0x24 / 255, Math.min(1, 0.16 * root.glow)) },
            { position: 1, color: "transparent" }]
    }

    Repeater {
        model: (root.reduceMotion || root.reduceTransparency) ? 0 : root.style.sparkCount
        delegate: Rectangle {
            required property int index
            readonly property real p: {
                const v = index / root.style.sparkCount + root.t / 2.2
                return v - Math.floor(v)
            }
            width: 0.11 * root.size
            height: width
            radius: width / 2
            color: "#fbbf24"
            opacity: (1 - p) * 0.75 * root.intensity
            x: root.width / 2 - width / 2 + Math.sin(2 * Math.PI * p + index) * 0.22 * root.size
            y: root.height / 2 - height / 2 - (1.15 * p + 0.35) * root.size
        }
    }

    // The glyph filled with the tier's colours top to bottom (solid with
    // reduce transparency), casting an orange shadow by the flame's light,
    // and stretched about the middle of its base by the flicker. Drawn on a
    // canvas so that every scene-graph backend shows it.
    Canvas {
        id: flameGlyph
        anchors.centerIn: parent
        width: 2 * root.size
        height: 2 * root.size
        readonly property string glyph: TravikSymbols.glyph("flame.fill")
        readonly property real shadowOpacity: root.reduceTransparency ? 0 : 0.55 * root.intensity
        readonly property var fill: root.reduceTransparency ? [root.dormant ? "#97a8be" : "orange"]
                                                            : root.style.gradient
        onFillChanged: requestPaint()
        onShadowOpacityChanged: requestPaint()
        onWidthChanged: requestPaint()
        transform: Scale {
            origin.x: flameGlyph.width / 2
            origin.y: flameGlyph.height / 2 + root.size / 2
            xScale: 1 - 0.5 * (root.flicker - 1)
            yScale: root.flicker
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const top = height / 2 - root.size / 2
            const g = ctx.createLinearGradient(0, top, 0, top + root.size)
            for (let i = 0; i < fill.length; ++i)
                g.addColorStop(fill.length > 1 ? i / (fill.length - 1) : 0, fill[i])
            ctx.font = "bold " + Math.round(root.size) + "px '" + TravikSymbols.fontFamily + "'"
            ctx.textAlign = "center"
            ctx.textBaseline = "middle"
            ctx.fillStyle = g
            if (shadowOpacity > 0) {
                ctx.shadowColor = Qt.rgba(0xf9 / 255, 0x73 / 255, 0x16 / 255, shadowOpacity)
                ctx.shadowBlur = 0.25 * root.size
            }
            ctx.fillText(glyph, width / 2, height / 2)
        }
    }
}
