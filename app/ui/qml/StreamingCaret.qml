import QtQuick
import Travik.UI

// The blinking block caret shown after streamed text; every caret blinks in step.
Text {
    id: root
    property date now: new Date()
    text: TravikWorking.caretGlyph(now.getTime(), TravikAccessibility.reduceMotion)
    textFormat: Text.PlainText
    color: TravikColor.accent
    Timer {
        interval: 530 - (Date.now() % 530) + 1
        repeat: true
        running: root.visible && !TravikAccessibility.reduceMotion
        onTriggered: { root.now = new Date(); interval = 530 }
    }
}
