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
    // Off until the first appearance: a container that says it owns the
    // entrance right after building the screen shows it at once.
    property bool armed: false
    readonly property bool moves: animated && !reduceMotion && armed

    Item {
        id: holder
        objectName: "entranceHolder"
        anchors.fill: parent
        opacity: !root.animated || root.isVisible ? 1 : 0
        scale: !root.animated || root.reduceMotion || root.isVisible ? 1 : 0.97
        transform: Translate { y: !root.animated || root.reduceMotion || root.isVisible ? 0 : 12
            Behavior on y { enabled: root.moves; MotionAnimation { token: "entranceCurve" } } }
        Behavior on opacity { enabled: root.moves; MotionAnimation { token: "entranceCurve" } }
        Behavior on scale { enabled: root.moves; MotionAnimation { token: "entranceCurve" } }
    }
    // Leaving and coming back replays the entrance.
    onVisibleChanged: isVisible = visible
    // A member function rather than a closure: a screen destroyed before the
    // call comes drops it instead of writing to a scope that is gone.
    function arm() {
        armed = true
        isVisible = visible
    }
    Component.onCompleted: Qt.callLater(arm)
}
