// Memory over time, without reviews (dashed) and with them; both curves
// draw themselves from the left when the page comes on screen.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Onboarding

TourMockPanel {
    id: visual

    property real drawProgress: 0
    accent: TravikColor.success
    Accessible.role: Accessible.Graphic
    Accessible.name: "Chart: memory decays quickly without review, but each review restores it"

    Component.onCompleted: {
        if (TravikAccessibility.reduceMotion) drawProgress = 1
        else reveal.start()
    }
    SequentialAnimation {
        id: reveal
        PauseAnimation { duration: 150 }
        NumberAnimation { target: visual; property: "drawProgress"; to: 1; duration: 900; easing.type: Easing.OutCubic }
    }

    ColumnLayout {
        width: parent.width
        spacing: TravikSpacing.sm
        RowLayout {
            Layout.fillWidth: true
            TrackedCaption { text: "MEMORY"; baseFont: TravikFont.label9Medium }
            Item { Layout.fillWidth: true }
            Repeater {
                model: [{ label: "No review", color: TravikColor.danger }, { label: "With Travik", color: TravikColor.success }]
                delegate: RowLayout {
                    required property var modelData
                    spacing: 3
                    Rectangle { width: 5; height: 5; radius: 2.5; color: modelData.color }
                    Text { text: modelData.label; textFormat: Text.PlainText; font: TravikFont.label9Medium; color: TravikColor.textMuted }
                }
            }
        }
        Canvas {
            id: chart
            Layout.fillWidth: true
            Layout.preferredHeight: 78
            readonly property real progress: visual.drawProgress
            onProgressChanged: requestPaint()
            onWidthChanged: requestPaint()

            // The first `fraction` of the polyline's length.
            function trimmed(points, fraction) {
                let total = 0
                for (let i = 1; i < points.length; ++i) total += Math.hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y)
                let left = total * fraction
                const out = [points[0]]
                for (let i = 1; i < points.length && left > 0; ++i) {
                    const a = points[i - 1], b = points[i]
                    const length = Math.hypot(b.x - a.x, b.y - a.y)
                    if (length <= left) { out.push(b); left -= length; continue }
                    const t = left / length
                    out.push(Qt.point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t))
                    left = 0
                }
                return out
            }
            function stroke(ctx, points) {
                ctx.beginPath()
                ctx.moveTo(points[0].x, points[0].y)
                for (let i = 1; i < points.length; ++i) ctx.lineTo(points[i].x, points[i].y)
                ctx.stroke()
            }
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (progress <= 0 || width <= 0) return
                ctx.lineCap = "round"
                ctx.lineWidth = 2
                ctx.setLineDash([2, 2])  // in line widths: 4 drawn, 4 gap
                ctx.strokeStyle = Qt.rgba(1, 0.42, 0.42, 0.85)
                ctx.lineJoin = "miter"
                stroke(ctx, trimmed(OnboardingTexts.curveWithoutReviews(width, height), progress))
                ctx.setLineDash([])
                ctx.lineWidth = 2.5
                ctx.lineJoin = "round"
                ctx.strokeStyle = TravikColor.success
                stroke(ctx, trimmed(OnboardingTexts.curveWithReviews(width, height), progress))
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Each review resets the curve. Travik schedules the next one just before you'd forget."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.label9Medium
            color: TravikColor.textMuted
        }
    }
}
