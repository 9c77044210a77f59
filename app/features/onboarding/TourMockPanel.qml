// A miniature screen of the tour: its content inset 16 on a faint rounded
// card at most 320 wide, with an accent rim and glow.
import QtQuick
import Travik.UI

Item {
    id: panel

    property color accent: TravikColor.accent
    default property alias content: inner.data

    implicitWidth: 320
    implicitHeight: inner.childrenRect.height + 32

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: TravikSpacing.sm
        radius: 14
        color: Qt.rgba(panel.accent.r, panel.accent.g, panel.accent.b, 0.10)
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: TravikColor.surfaceFill
        border.width: 1
        border.color: Qt.rgba(panel.accent.r, panel.accent.g, panel.accent.b, 0.22)
    }
    Item {
        id: inner
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: TravikSpacing.lg }
        height: childrenRect.height
    }
}
