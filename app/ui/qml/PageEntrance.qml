import QtQuick
import Travik.UI

// Wraps a whole screen: it fades in, rises 12 points and grows from 0.97
// whenever it becomes visible. A container that animates the arrival itself
// sets transitionOwnsEntrance, and the content is shown unchanged.
Item {
    id: root
    property bool transitionOwnsEntrance: false
    property bool isVisible: false
    default property alias content: holder.data
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool animated: !transitionOwnsEntrance

    Item {
        id: holder
        objectName: "entranceHolder"
        anchors.fill: parent
        opacity: !root.animated || root.isVisible ? 1 : 0
        scale: !root.animated || root.reduceMotion || root.isVisible ? 1 : 0.97
        transform: Translate { y: !root.animated || root.reduceMotion || root.isVisible ? 0 : 12
            Behavior on y { enabled: root.animated && !root.reduceMotion; MotionAnimation { token: "entranceCurve" } } }
        Behavior on opacity { enabled: root.animated && !root.reduceMotion; MotionAnimation { token: "entranceCurve" } }
        Behavior on scale { enabled: root.animated && !root.reduceMotion; MotionAnimation { token: "entranceCurve" } }
    }
    // Leaving and coming back replays the entrance.
    onVisibleChanged: isVisible = visible
    Component.onCompleted: Qt.callLater(() => isVisible = visible)
}
