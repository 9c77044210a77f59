import QtQuick
import Qt5Compat.GraphicalEffects
import Travik.UI

// A card that shrinks while pressed and pulses an accent glow around its
// outline. Disabled: neither. Reduce motion: glow only. It may wrap a
// button, which keeps its own click.
Item {
    id: root
    default property alias content: holder.data
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    property real glow: 0
    signal tapped()
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    scale: press.active && enabled && !reduceMotion ? 0.96 : 1
    Behavior on scale { enabled: !root.reduceMotion; MotionAnimation { token: press.active ? "pressSpring" : "tapReleaseSpring" } }

    RectangularGlow {
        anchors.fill: parent
        glowRadius: 20
        cornerRadius: 40
        color: TravikColor.accent
        opacity: root.glow
    }
    Item {
        id: holder
        anchors.fill: parent
        // Rounded clipping needs shader effects, which the software scene
        // graph lacks; there the content keeps its own corners.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask { maskSource: Rectangle { width: holder.width; height: holder.height; radius: TravikRadius.xl } }
    }
    SequentialAnimation {
        id: pulse
        NumberAnimation { target: root; property: "glow"; from: 0; to: 0.6; duration: 150; easing.type: Easing.InOutCubic }
        NumberAnimation { target: root; property: "glow"; to: 0; duration: 450; easing.type: Easing.InOutCubic }
    }
    // Above the content, so it sees a press before a wrapped button takes
    // it; it only watches, and the button still gets its own click.
    Item {
        anchors.fill: parent
        PointHandler {
            id: press
            enabled: root.enabled
            onActiveChanged: if (active) pulse.restart()
        }
    }
    TapHandler {
        enabled: root.enabled
        dragThreshold: 12
        onTapped: root.tapped()
    }
}
