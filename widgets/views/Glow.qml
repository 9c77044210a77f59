// A soft radial light from one corner, fading to clear.
import QtQuick

Canvas {
    id: glow
    property color color: "white"
    property real opacityAtCentre: 0.35
    property real startRadius: 10
    property real endRadius: 260
    // Which corner the light comes from.
    property bool fromBottomRight: false

    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const cx = fromBottomRight ? width : 0;
        const cy = fromBottomRight ? height : 0;
        const gradient = ctx.createRadialGradient(cx, cy, startRadius, cx, cy, endRadius);
        gradient.addColorStop(0, Qt.rgba(color.r, color.g, color.b, opacityAtCentre));
        gradient.addColorStop(1, Qt.rgba(color.r, color.g, color.b, 0));
        ctx.fillStyle = gradient;
        ctx.fillRect(0, 0, width, height);
    }
}
