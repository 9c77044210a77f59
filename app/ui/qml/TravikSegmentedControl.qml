import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A row of mutually exclusive segments in a capsule; the chosen one is
// filled with the accent. segments: list of texts. Left/right arrow keys
// move the choice when the control has the focus.
FocusScope {
    id: root
    objectName: "travikSegmentedControl"
    property var segments: []
    property int currentIndex: 0
    signal activated(int index)

    implicitWidth: row.implicitWidth + 6
    implicitHeight: 32
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTabList

    function choose(index) {
        if (index < 0 || index >= segments.length || index === currentIndex) return
        currentIndex = index
        activated(index)
    }
    Keys.onLeftPressed: choose(currentIndex - 1)
    Keys.onRightPressed: choose(currentIndex + 1)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: TravikColor.white8
        border.width: 1
        border.color: root.activeFocus ? TravikColor.accent60 : TravikColor.white10
    }

    Row {
        id: row
        anchors.centerIn: parent
        height: parent.height - 6
        width: parent.width - 6
        Repeater {
            model: root.segments
            delegate: AbstractButton {
                id: segment
                required property int index
                required property string modelData
                readonly property bool selected: index === root.currentIndex
                objectName: "segment" + index
                width: row.width / Math.max(1, root.segments.length)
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
                    leftPadding: 12
                    rightPadding: 12
                }
            }
        }
    }
}
