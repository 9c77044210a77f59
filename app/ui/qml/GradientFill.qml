import QtQuick

// A rounded rectangle (a circle when radius is half the side) filled with a
// linear gradient of evenly spaced colours from the top-leading to the
// bottom-trailing corner. Drawn on a canvas, so every scene-graph backend
// shows it, the software one included.
Canvas {
    id: root
    property real radius: 0
    property var colors: ["white", "black"]
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onColorsChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || colors.length === 0) return
        const g = ctx.createLinearGradient(0, 0, width, height)
        for (let i = 0; i < colors.length; ++i)
            g.addColorStop(colors.length > 1 ? i / (colors.length - 1) : 0, colors[i])
        const r = Math.min(radius, width / 2, height / 2)
        ctx.fillStyle = g
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, r, r)
        ctx.fill()
    }
}
