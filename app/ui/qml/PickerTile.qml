import QtQuick
import Travik.UI

// One tile of the background picker: a 72-point preview and a caption.
ScaleButton {
    id: root
    property string caption: ""
    property bool selected: false
    property bool selectable: true
    default property alias preview: previewArea.data
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    implicitHeight: 72 + 6 + captionText.implicitHeight
    Accessible.name: caption
    Accessible.selected: selected
    contentItem: Column {
        spacing: 6
        scale: root.selectable && root.selected && !root.reduceMotion ? 1.04 : 1
        Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: "standardSpring" } }
        Item {
            width: root.width
            height: 72
            Item {
                id: previewArea
                anchors.fill: parent
                clip: true
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: root.selected ? 2 : 1
                border.color: root.selected ? TravikColor.accent : Qt.rgba(1, 1, 1, 0.08)
            }
        }
        Text {
            id: captionText
            width: root.width
            text: root.caption
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font: TravikFont.label11Semibold
            color: root.selected ? TravikColor.accent : TravikColor.textSecondary
        }
    }
}
