import QtQuick
import Travik.UI

// A radial gradient from glowColor at the centre to clear at radius, or
// through the given stops ({ position, color }) when there are any.
Canvas {
    id: root
    property real centerX: width / 2
    property real centerY: height / 2
    property real radius: Math.max(width, height) / 2
    property color glowColor: Qt.rgba(1, 1, 1, 0.1)
    property var stops: []
    onCenterXChanged: requestPaint()
    onCenterYChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onGlowColorChanged: requestPaint()
    onStopsChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (radius <= 0) return
        const g = ctx.createRadialGradient(centerX, centerY, 0, centerX, centerY, radius)
        if (stops.length > 0) {
            for (const stop of stops) g.addColorStop(stop.position, stop.color)
        } else {
            g.addColorStop(0, glowColor)
            g.addColorStop(1, Qt.rgba(glowColor.r, glowColor.g, glowColor.b, 0))
        }
        ctx.fillStyle = g
        ctx.fillRect(0, 0, width, height)
    }
}
