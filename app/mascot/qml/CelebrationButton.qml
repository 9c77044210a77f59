// The celebrations' primary button: a bold black title across the full
// width on the accent gradient, 24 points in from the sides. It takes the
// keyboard when its celebration shows.
import QtQuick
import Travik.UI

PrimaryCtaButton {
    id: button
    focus: true
    pressedScale: 0.96
    hapticStyle: "rigid"
    width: parent ? parent.width - 48 : 200
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    topPadding: 14
    bottomPadding: 14
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font.family: TravikFont.body.family
        font.pixelSize: TravikFont.body.pixelSize
        font.bold: true
        color: "black"
    }
    background: Rectangle {
        radius: TravikRadius.lg
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: TravikColor.accent }
            GradientStop { position: 1; color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.8) }
        }
    }
}
