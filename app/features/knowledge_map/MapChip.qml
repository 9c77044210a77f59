import QtQuick
import Travik.UI

// The map's capsule chip: a row of content on white 6% with a hairline.
Rectangle {
    id: chip

    default property alias content: row.data
    property color foreground: TravikColor.textSecondary

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: TravikColor.surfaceFill
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: TravikSpacing.xs
    }
}
