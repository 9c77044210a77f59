import QtQuick
import Travik.UI

// The design system's focus ring: an accent outline just outside `target`
// (the item it is placed in), shown while the target has keyboard focus
// that a click did not give it. `radius` is the target's corner radius.
Rectangle {
    id: ring
    property Item target: parent
    property real targetRadius: 10
    property real gap: 3
    readonly property bool shown: target !== null && target.activeFocus && target.enabled
                                  && target.focusReason !== Qt.MouseFocusReason

    objectName: "focusRing"
    anchors.fill: target
    anchors.margins: -gap
    radius: targetRadius + gap
    color: "transparent"
    border.width: 2
    border.color: TravikColor.accent
    visible: shown
    z: 1000
}
