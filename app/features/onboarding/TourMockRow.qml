// A placeholder list row: a dot, a grey bar for its text, and an optional
// trailing pill.
import QtQuick
import QtQuick.Layouts
import Travik.UI

RowLayout {
    id: row

    property color dot: TravikColor.accent
    property real barWidth: 80
    property var trailing: undefined
    property color trailingTint: TravikColor.accent

    spacing: TravikSpacing.sm

    Rectangle { width: 7; height: 7; radius: 3.5; color: row.dot }
    Rectangle { width: row.barWidth; height: 7; radius: 3.5; color: Qt.rgba(0.925, 0.941, 0.980, 0.22) }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
    TourMockPill {
        visible: row.trailing !== undefined
        text: row.trailing !== undefined ? row.trailing : ""
        tint: row.trailingTint
    }
}
