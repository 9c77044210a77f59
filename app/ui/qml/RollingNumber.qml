import QtQuick
import Travik.UI

// A count whose changes roll: the old number slides up and out as the new
// one rises into place. Reduce motion swaps the number at once.
Item {
    id: root
    property int value: 0
    property font font: TravikFont.label13Bold
    property color color: TravikColor.textPrimary
    property int shown: value
    property int previous: value
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    implicitWidth: current.implicitWidth
    implicitHeight: current.implicitHeight
    clip: roll.running

    onValueChanged: {
        previous = shown
        shown = value
        if (reduceMotion) return
        roll.restart()
    }

    Text {
        id: outgoing
        visible: roll.running
        text: root.previous
        textFormat: Text.PlainText
        font: root.font
        color: root.color
    }
    Text {
        id: current
        text: root.shown
        textFormat: Text.PlainText
        font: root.font
        color: root.color
    }
    ParallelAnimation {
        id: roll
        NumberAnimation { target: outgoing; property: "y"; from: 0; to: -root.height; duration: TravikMotion.duration("standardEase"); easing.type: Easing.OutCubic }
        NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: TravikMotion.duration("standardEase"); easing.type: Easing.OutCubic }
        NumberAnimation { target: current; property: "y"; from: root.height; to: 0; duration: TravikMotion.duration("standardEase"); easing.type: Easing.OutCubic }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: TravikMotion.duration("standardEase"); easing.type: Easing.OutCubic }
        onStopped: { current.y = 0; current.opacity = 1 }
    }
}
