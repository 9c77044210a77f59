// One dot per tour page; the current page's dot is a wide accent capsule.
import QtQuick
import Travik.UI
import Travik.Features.Onboarding

Row {
    id: dots

    property int total: 0
    property int currentIndex: 0

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: "Page " + (currentIndex + 1) + " of " + total

    Repeater {
        model: Math.max(0, dots.total)
        delegate: Rectangle {
            required property int index
            readonly property bool current: index === dots.currentIndex
            width: current ? 22 : 7
            height: 7
            radius: 3.5
            color: current ? TravikColor.accent : TravikColor.textMuted40
            Behavior on width { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: 300; easing.type: Easing.OutBack } }
        }
    }
}
