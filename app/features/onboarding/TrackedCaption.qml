// A small upper-case caption with letter tracking (eyebrows, chart labels).
import QtQuick
import Travik.UI

Text {
    property font baseFont: TravikFont.label10Bold
    textFormat: Text.PlainText
    font.family: baseFont.family
    font.pixelSize: baseFont.pixelSize
    font.weight: baseFont.weight
    font.letterSpacing: 1.04
    color: TravikColor.textMuted
}
