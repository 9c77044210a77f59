import QtQuick
import Travik.UI

// The glass container of cards, tiles and sheet sections. Put content inside;
// the panel draws behind it and takes no input of its own.
Item {
    id: root
    // Short form for screens that only need normal or raised glass.
    property bool elevated: false
    property string tier: elevated ? "heavy" : "medium"   // "light", "medium", "heavy"
    property string shine: "staticLit"
    readonly property real panelRadius: 20
    readonly property bool reduceTransparency: TravikAccessibility.reduceTransparency
    default property alias content: contentHolder.data

    readonly property var tierValues: ({
        light: { tint: 0.22, radial: 0.08, topEdge: 0.06, shadow: "subtle" },
        medium: { tint: 0.32, radial: 0.10, topEdge: 0.08, shadow: "medium" },
        heavy: { tint: 0.50, radial: 0.12, topEdge: 0.12, shadow: "deep" }
    })
    readonly property var values: tierValues[tier] || tierValues.medium
    readonly property bool showsShine: !reduceTransparency && width >= 120 && height >= 80
    readonly property real diagonal: Math.sqrt(width * width + height * height)

    implicitWidth: contentHolder.childrenRect.width
    implicitHeight: contentHolder.childrenRect.height

    ShadowStack { preset: root.values.shadow; radius: root.panelRadius }

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: root.panelRadius
        // Frosted base (or the nearly opaque fallback).
        color: root.reduceTransparency ? Qt.rgba(20 / 255, 22 / 255, 35 / 255, 0.92)
                                       : Qt.rgba(0.16, 0.17, 0.24, 0.6)

        Rectangle {
            anchors.fill: parent
            radius: root.panelRadius
            visible: !root.reduceTransparency
            color: Qt.rgba(TravikColor.glassTint.r, TravikColor.glassTint.g, TravikColor.glassTint.b,
                           root.values.tint)
        }
    }

    // The light on the glass: the three radial highlights, the sheen band
    // and the hairline along the top edge, all clipped to the rounded
    // outline (an item's clip is square). Painted again only when the size
    // or the look changes.
    Canvas {
        id: shine
        objectName: "glassShine"
        anchors.fill: parent
        visible: !root.reduceTransparency
        renderStrategy: Canvas.Immediate
        readonly property var look: [root.showsShine, root.values.radial, root.values.topEdge]
        onLookChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width, h = height, r = Math.min(root.panelRadius, w / 2, h / 2)
            if (w <= 0 || h <= 0) return
            ctx.beginPath()
            ctx.roundedRect(0, 0, w, h, r, r)
            ctx.clip()
            if (root.showsShine) {
                const d = root.diagonal
                const glows = [{ cx: 0.3, cy: 0.2, alpha: root.values.radial, reach: 0.28 },
                               { cx: 0.82, cy: 0.24, alpha: 0.12, reach: 0.40 },
                               { cx: 0.5, cy: 0.3, alpha: 0.04, reach: 0.55 }]
                for (const glow of glows) {
                    const g = ctx.createRadialGradient(glow.cx * w, glow.cy * h, 0, glow.cx * w, glow.cy * h, glow.reach * d)
                    g.addColorStop(0, Qt.rgba(1, 1, 1, glow.alpha))
                    g.addColorStop(1, Qt.rgba(1, 1, 1, 0))
                    ctx.fillStyle = g
                    ctx.fillRect(0, 0, w, h)
                }
                // Sheen band near the top edge.
                const band = ctx.createLinearGradient(0.15 * w, 0, 0.45 * w, 0)
                band.addColorStop(0, Qt.rgba(1, 1, 1, 0))
                band.addColorStop(0.5, Qt.rgba(1, 1, 1, 0.35))
                band.addColorStop(1, Qt.rgba(1, 1, 1, 0))
                ctx.fillStyle = band
                ctx.fillRect(0.15 * w, 1, 0.3 * w, 1)
            }
            // Hairline highlight along the top edge, inside the corners.
            ctx.fillStyle = Qt.rgba(1, 1, 1, root.values.topEdge)
            ctx.fillRect(0, 0, w, 1)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.panelRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, root.reduceTransparency ? 0.05 : 0.12)
    }

    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
