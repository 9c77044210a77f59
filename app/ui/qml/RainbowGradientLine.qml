import QtQuick
import Travik.UI

// A 3-point gradient stripe whose colours and hue drift follow a mascot mood.
//
// The stripe is a plain gradient rectangle: nothing is painted by script.
// The drift moves in small steps on the decorative loops' shared clock
// (DecorClock, 12 a second, on the same frames as the mascots) rather than
// every frame, and only while someone uses the application
// (TravikActivity): a window left alone stays idle. It rests while the line is hidden and with reduce
// motion.
Rectangle {
    id: root
    property string mood: "happy"
    // The current hue rotation in degrees (0 at rest).
    property real hue: 0
    readonly property var style: TravikBadges.rainbow(mood)
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool drifting: visible && !reduceMotion && style.hueSweep > 0
    readonly property bool stepping: drifting && TravikActivity.userActive
    readonly property var stops: shiftedStops(style.palette, hue)

    implicitHeight: 3
    height: 3
    opacity: style.opacity
    Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "standardEase" } }
    Accessible.ignored: true

    function shifted(c, degrees) {
        if (c.hslHue < 0 || degrees === 0) return c
        let h = c.hslHue + degrees / 360
        h -= Math.floor(h)
        return Qt.hsla(h, c.hslSaturation, c.hslLightness, c.a)
    }
    function shiftedStops(palette, degrees) {
        const result = []
        for (let i = 0; i < palette.length; ++i)
            result.push({ position: palette.length > 1 ? i / (palette.length - 1) : 0,
                          color: shifted(palette[i], degrees) })
        return result
    }
    // The hue `elapsed` ms into the drift: a ramp from 0 to the sweep in one
    // cycle, then back down (reversing moods) or from 0 again.
    function hueAt(elapsed) {
        const cycle = Math.max(1, style.cycleDuration)
        const sweep = style.hueSweep
        if (!style.reverses) return sweep * ((elapsed % cycle) / cycle)
        const phase = elapsed % (2 * cycle)
        return phase < cycle ? sweep * phase / cycle : sweep * (2 - phase / cycle)
    }

    // Palettes have at most eight colours; unused stops repeat the last one.
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: root.stopAt(0).position; color: root.stopAt(0).color }
        GradientStop { position: root.stopAt(1).position; color: root.stopAt(1).color }
        GradientStop { position: root.stopAt(2).position; color: root.stopAt(2).color }
        GradientStop { position: root.stopAt(3).position; color: root.stopAt(3).color }
        GradientStop { position: root.stopAt(4).position; color: root.stopAt(4).color }
        GradientStop { position: root.stopAt(5).position; color: root.stopAt(5).color }
        GradientStop { position: root.stopAt(6).position; color: root.stopAt(6).color }
        GradientStop { position: root.stopAt(7).position; color: root.stopAt(7).color }
    }
    function stopAt(i) {
        if (stops.length === 0) return { position: 0, color: "transparent" }
        return i < stops.length ? stops[i] : { position: 1, color: stops[stops.length - 1].color }
    }

    property double driftStart: 0
    DecorClock {
        id: stepper
        running: root.stepping
        onElapsedChanged: root.hue = root.hueAt(Date.now() - root.driftStart)
    }
    // A new mood restarts the drift from 0 with its own angle and cycle.
    function restartDrift() {
        hue = 0
        driftStart = Date.now()
    }
    onMoodChanged: restartDrift()
    onDriftingChanged: if (drifting) restartDrift(); else hue = 0
    Component.onCompleted: restartDrift()
}
