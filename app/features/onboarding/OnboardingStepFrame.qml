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
    property real footerBottomPadding: TravikSpacing.xl

    color: TravikColor.backgroundIndigo

    // One of the column's items kept whole above the footer (the field the
    // learner types into): scrolled to whenever the column or the frame
    // changes size.
    property Item keptInView: null
    onKeptInViewChanged: Qt.callLater(reveal)
    onHeightChanged: Qt.callLater(reveal)

    function reveal() {
        const item = keptInView
        if (!item || !item.visible || item.height <= 0) return
        const y = item.mapToItem(column, 0, 0).y
        const last = Math.max(0, scroller.contentHeight - scroller.height)
        if (y + item.height + 16 > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(last, y + item.height + 16 - scroller.height)
        else if (y < scroller.contentY)
            scroller.contentY = Math.max(0, y - 16)
    }

    Flickable {
        id: scroller
        anchors { top: parent.top; left: parent.left; right: parent.right; bottom: footerArea.top }
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onContentHeightChanged: Qt.callLater(frame.reveal)
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: TravikSpacing.xl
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
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: TravikSpacing.lg }
            spacing: TravikSpacing.sm
        }
    }
}
