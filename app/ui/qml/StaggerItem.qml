import QtQuick
import Travik.UI

// A list item that fades in and rises 20 points, index * delay seconds after
// it appears; once only.
Item {
    id: root
    property int index: 0
    property real delay: 0.05
    property bool isVisible: false
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "entranceHolder"
        anchors.fill: parent
        opacity: root.isVisible ? 1 : 0
        transform: Translate { id: shift; y: root.isVisible ? 0 : 20 }
    }
    SequentialAnimation {
        id: arrive
        PauseAnimation { duration: Math.max(0, root.index * root.delay * 1000) }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; to: 1; duration: 550; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
            NumberAnimation { target: shift; property: "y"; to: 0; duration: 550; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1, 0.3, 1, 1, 1] }
        }
        PropertyAction { target: root; property: "isVisible"; value: true }
    }
    Component.onCompleted: {
        if (TravikAccessibility.reduceMotion) { isVisible = true; return }
        arrive.start()
    }
}
