import QtQuick
import QtQuick.Controls
import Travik.UI

// The chevron that opens and closes a branch; turned down while open.
KeyboardButton {
    id: disclosure

    property bool open: false
    property string title: ""
    property int count: 0
    signal toggled()

    objectName: "treeDisclosure"
    implicitWidth: 18
    implicitHeight: 18
    Accessible.role: Accessible.Button
    Accessible.name: (open ? "Collapse " : "Expand ") + title
    Accessible.description: count + " subtopics"
    onClicked: toggled()

    background: Rectangle {
        radius: width / 2
        color: TravikColor.surfaceFill
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
    contentItem: SymbolIcon {
        name: "chevron.right"
        size: 10
        bold: true
        color: TravikColor.textSecondary
        rotation: disclosure.open ? 90 : 0
        Behavior on rotation { enabled: !TravikAccessibility.reduceMotion; MotionAnimation { token: "standardSpring" } }
    }
}
