import QtQuick
import Travik.UI

// A 3-point gradient stripe whose colours and hue drift follow a mascot mood.
Canvas {
    id: root
    property string mood: "happy"
    property real hue: 0
    readonly property var style: TravikBadges.rainbow(mood)
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    implicitHeight: 3
    height: 3
    opacity: style.opacity
    Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "standardEase" } }
    Accessible.ignored: true

    function shifted(c) {
        if (c.hslHue < 0 || hue === 0) return c
        let h = c.hslHue + hue / 360
        h -= Math.floor(h)
        return Qt.hsla(h, c.hslSaturation, c.hslLightness, c.a)
    }
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const palette = style.palette
        const g = ctx.createLinearGradient(0, 0, width, 0)
        for (let i = 0; i < palette.length; ++i)
            g.addColorStop(palette.length > 1 ? i / (palette.length - 1) : 0, shifted(palette[i]))
        ctx.fillStyle = g
        ctx.fillRect(0, 0, width, height)
    }
    onHueChanged: requestPaint()
    onWidthChanged: requestPaint()

    SequentialAnimation {
        id: drift
        loops: Animation.Infinite
        NumberAnimation { target: root; property: "hue"; from: 0; to: root.style.hueSweep; duration: root.style.cycleDuration }
        NumberAnimation {
            target: root; property: "hue"; from: root.style.hueSweep; to: 0
            duration: root.style.reverses ? root.style.cycleDuration : 0
        }
    }
    // A new mood restarts the drift with its own angle and cycle.
    function restartDrift() {
        drift.stop()
        hue = 0
        requestPaint()
        if (!reduceMotion && style.hueSweep > 0) restartTimer.restart()
    }
    Timer { id: restartTimer; interval: 20; onTriggered: drift.start() }
    onMoodChanged: restartDrift()
    onReduceMotionChanged: restartDrift()
    Component.onCompleted: restartDrift()
}
