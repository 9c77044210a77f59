import QtQuick
import Travik.UI

// A ring of a few named quantities with their total in the middle.
// slices: [{ id, label, value, color }], drawn in order clockwise from the
// top; labels are for the caller's legend and are not drawn. The total shows
// with its fraction dropped; a total of 0 shows "No data yet". The chart
// fades and grows in once on screen (drawn in place with reduce motion).
Item {
    id: root
    property var slices: []
    property string centerLabel: ""
    property real size: 160
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    property bool hasAppeared: false
    readonly property bool shown: hasAppeared || reduceMotion
    readonly property alias total: ring.total
    // The centre's texts, for tests.
    readonly property string figureText: ring.centerFigure >= 0 ? String(ring.centerFigure) : ""
    readonly property string captionText: ring.centerFigure >= 0 ? centerLabel.toUpperCase() : "NO DATA YET"

    implicitWidth: size
    implicitHeight: size
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.85
    Behavior on opacity { enabled: !root.reduceMotion; MotionAnimation { token: "entranceCurve" } }
    Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "entranceCurve" } }
    Component.onCompleted: if (!reduceMotion) hasAppeared = true
    Accessible.role: Accessible.Chart
    Accessible.name: figureText !== "" ? figureText + " " + centerLabel : "No data yet"

    DonutRing {
        id: ring
        objectName: "donutRing"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        slices: (root.slices || []).map(function(s) { return { value: Number(s.value) || 0, color: s.color } })
    }

    Column {
        anchors.centerIn: parent
        width: root.size * 0.55 * 0.9
        spacing: TravikSpacing.xxs
        Text {
            objectName: "donutFigure"
            visible: root.figureText !== ""
            width: parent.width
            text: root.figureText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.display24
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: TravikFont.display24.pixelSize / 2
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "donutCaption"
            // On one line, centred, even where it is wider than the hole.
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.captionText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.family: TravikFont.label10Semibold.family
            font.pixelSize: TravikFont.label10Semibold.pixelSize
            font.weight: TravikFont.label10Semibold.weight
            font.letterSpacing: 1.04
            color: TravikColor.textTertiary
        }
    }
}
