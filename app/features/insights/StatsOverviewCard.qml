// One headline tile: the figure above its caption on light glass, which
// shrinks and glows while pressed; outlined and a little larger while
// hovered.
import QtQuick
import Travik.UI

Item {
    id: tile

    property string value: ""
    property string label: ""
    property color valueColor: TravikColor.textPrimary
    readonly property bool isHovered: hover.hovered
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "statsTile_" + label
    implicitHeight: column.implicitHeight + 32
    scale: isHovered && !reduceMotion ? 1.02 : 1.0
    Behavior on scale { enabled: !tile.reduceMotion; NumberAnimation { duration: TravikMotion.duration("standardEase"); easing.type: Easing.OutBack } }

    TapPulse {
        objectName: "statsTilePulse"
        anchors.fill: parent
        GlassPanel {
            anchors.fill: parent
            tier: "light"
            Column {
                id: column
                x: 8
                y: 16
                width: tile.width - 16
                spacing: TravikSpacing.xs
                Text {
                    objectName: "tileValue"
                    width: parent.width
                    text: tile.value
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.display24
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: TravikFont.display24.pixelSize * 0.6
                    color: tile.valueColor
                }
                Text {
                    width: parent.width
                    height: 2 * fontMetrics.height
                    text: tile.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    font.family: TravikFont.label11Semibold.family
                    font.pixelSize: TravikFont.label11Semibold.pixelSize
                    font.weight: TravikFont.label11Semibold.weight
                    font.letterSpacing: 1.5
                    color: TravikColor.textTertiary
                    FontMetrics { id: fontMetrics; font: TravikFont.label11Semibold }
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: TravikRadius.xl
        color: "transparent"
        border.width: 1
        border.color: tile.isHovered ? Qt.rgba(1, 1, 1, 0.25) : "transparent"
    }
    HoverHandler { id: hover }
}
