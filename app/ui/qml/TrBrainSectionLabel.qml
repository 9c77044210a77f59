import QtQuick
import Travik.UI

// A small capitals header above a labelled picker of the tutor's screens.
Text {
    id: root
    width: parent ? parent.width : implicitWidth
    font.family: TravikFont.label10Bold.family
    font.pixelSize: TravikFont.label10Bold.pixelSize
    font.weight: TravikFont.label10Bold.weight
    font.letterSpacing: 1.2
    color: TravikColor.textMuted
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    elide: Text.ElideRight
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
