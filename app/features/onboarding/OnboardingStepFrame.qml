// The frame the question screens share: a scrolling centred column on the
// indigo background, and a footer below it that always shows the step's
// buttons over a faint divider.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

Rectangle {
    id: frame

    // The column's items.
    default property alias content: column.data
    // The footer's items (stacked, centred, 8 apart).
    property alias footer: footerColumn.data
    property real footerBottomPadding: 24

    color: TravikColor.backgroundIndigo

    Flickable {
        id: scroller
        anchors { top: parent.top; left: parent.left; right: parent.right; bottom: footerArea.top }
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 24
        }
    }

    Rectangle {
        id: footerArea
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 16 + footerColumn.implicitHeight + frame.footerBottomPadding
        color: TravikColor.backgroundIndigo

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Qt.rgba(1, 1, 1, 0.2)
        }
        ColumnLayout {
            id: footerColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 16 }
            spacing: 8
        }
    }
}
