import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A row of mutually exclusive segments in a capsule; the chosen one is
// filled with the accent. segments: list of texts. Left/right arrow keys
// move the choice when the control has the focus. The segments share the
// width evenly while every label fits its share; otherwise each is as wide
// as its label, and the row scrolls sideways when they are more than the
// capsule holds (an imported collection's many note types).
FocusScope {
    id: root
    objectName: "travikSegmentedControl"
    property var segments: []
    property int currentIndex: 0
    signal activated(int index)

    // Each segment's own width: its label in the chosen font, with padding.
    property var naturalWidths: []
    readonly property real available: width - 6
    readonly property real totalNatural: naturalWidths.reduce(function(sum, w) { return sum + (w || 0) }, 0)
    readonly property bool evenShares: naturalWidths.every(function(w) { return (w || 0) * Math.max(1, segments.length) <= available })
    function segmentWidth(index) {
        const own = naturalWidths[index] || 0
        if (evenShares) return available / Math.max(1, segments.length)
        return totalNatural < available ? own * available / totalNatural : own
    }
    function noteNaturalWidth(index, w) {
        const widths = naturalWidths.slice(0, segments.length)
        widths[index] = w
        naturalWidths = widths
    }

    implicitWidth: totalNatural + 6
    implicitHeight: 32
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    activeFocusOnTab: true
    FocusRing { target: root; targetRadius: height / 2 }
    Accessible.role: Accessible.PageTabList

    function choose(index) {
        if (index < 0 || index >= segments.length || index === currentIndex) return
        currentIndex = index
        activated(index)
        showSegment(index)
    }
    // Scrolls a crowded row until segment `index` shows whole.
    function showSegment(index) {
        const item = segmentRepeater.itemAt(index)
        if (!item) return
        if (item.x < scroller.contentX) scroller.contentX = item.x
        else if (item.x + item.width > scroller.contentX + scroller.width)
            scroller.contentX = item.x + item.width - scroller.width
    }
    onCurrentIndexChanged: Qt.callLater(showSegment, currentIndex)
    onWidthChanged: Qt.callLater(showSegment, currentIndex)
    Keys.onLeftPressed: choose(currentIndex - 1)
    Keys.onRightPressed: choose(currentIndex + 1)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TravikColor.white8
        border.width: 1
        border.color: root.activeFocus ? TravikColor.accent60 : TravikColor.white10
    }

    // The labels' own widths, measured once in the chosen (wider) font.
    Repeater {
        model: root.segments
        delegate: Text {
            required property int index
            required property string modelData
            visible: false
            text: modelData
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            leftPadding: TravikSpacing.md
            rightPadding: TravikSpacing.md
            onImplicitWidthChanged: root.noteNaturalWidth(index, implicitWidth)
            Component.onCompleted: root.noteNaturalWidth(index, implicitWidth)
        }
    }

    Flickable {
        id: scroller
        anchors.centerIn: parent
        height: parent.height - 6
        width: parent.width - 6
        contentWidth: row.width
        contentHeight: height
        interactive: contentWidth > width + 0.5
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick

        Row {
            id: row
            height: scroller.height
            Repeater {
                id: segmentRepeater
                model: root.segments
                delegate: AbstractButton {
                    id: segment
                    required property int index
                    required property string modelData
                    readonly property bool selected: index === root.currentIndex
                    objectName: "segment" + index
                    width: root.segmentWidth(index)
                    height: row.height
                    text: modelData
                    focusPolicy: Qt.NoFocus
                    checkable: false
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData
                    Accessible.selected: selected
                    onClicked: root.choose(index)
                    background: Rectangle {
                        radius: height / 2
                        color: segment.selected ? TravikColor.accent
                             : segment.hovered ? TravikColor.white8 : "transparent"
                        Behavior on color { enabled: !TravikAccessibility.reduceMotion; ColorAnimation { duration: 150 } }
                    }
                    contentItem: Text {
                        text: segment.text
                        textFormat: Text.PlainText
                        font: segment.selected ? TravikFont.bodySemibold : TravikFont.body
                        color: segment.selected ? TravikColor.deepNavy : TravikColor.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        leftPadding: TravikSpacing.md
                        rightPadding: TravikSpacing.md
                    }
                }
            }
        }
    }
}
