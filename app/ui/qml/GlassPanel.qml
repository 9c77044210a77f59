import QtQuick
import Travik.UI

// The glass container of cards, tiles and sheet sections. Put content inside;
// the panel draws behind it and takes no input of its own.
Item {
    id: root
    // Short form for screens that only need normal or raised glass.
    property bool elevated: false
    property string tier: elevated ? "heavy" : "medium"   // "light", "medium", "heavy"
    property string shine: "staticLit"
    readonly property real panelRadius: 20
    readonly property bool reduceTransparency: TravikAccessibility.reduceTransparency
    default property alias content: contentHolder.data

    readonly property var tierValues: ({
        light: { tint: 0.22, radial: 0.08, topEdge: 0.06, shadow: "subtle" },
        medium: { tint: 0.32, radial: 0.10, topEdge: 0.08, shadow: "medium" },
        heavy: { tint: 0.50, radial: 0.12, topEdge: 0.12, shadow: "deep" }
    })
    readonly property var values: tierValues[tier] || tierValues.medium
    readonly property bool showsShine: !reduceTransparency && width >= 120 && height >= 80
    readonly property real diagonal: Math.sqrt(width * width + height * height)

    implicitWidth: contentHolder.childrenRect.width
    implicitHeight: contentHolder.childrenRect.height

    ShadowStack { preset: root.values.shadow; radius: root.panelRadius }

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: root.panelRadius
        clip: true
        // Frosted base (or the nearly opaque fallback).
        color: root.reduceTransparency ? Qt.rgba(20 / 255, 22 / 255, 35 / 255, 0.92)
                                       : Qt.rgba(0.16, 0.17, 0.24, 0.6)

        Rectangle {
            anchors.fill: parent
            radius: root.panelRadius
            visible: !root.reduceTransparency
            color: Qt.rgba(TravikColor.glassTint.r, TravikColor.glassTint.g, TravikColor.glassTint.b,
                           root.values.tint)
        }

        Repeater {
            model: root.showsShine ? [
                { cx: 0.3, cy: 0.2, alpha: root.values.radial, reach: 0.28 },
                { cx: 0.82, cy: 0.24, alpha: 0.12, reach: 0.40 },
                { cx: 0.5, cy: 0.3, alpha: 0.04, reach: 0.55 }] : []
            delegate: RadialGlow {
                required property var modelData
                anchors.fill: parent
                centerX: modelData.cx * width
                centerY: modelData.cy * height
                radius: modelData.reach * root.diagonal
                glowColor: Qt.rgba(1, 1, 1, modelData.alpha)
            }
        }

        // Sheen band near the top edge.
        Rectangle {
            visible: root.showsShine
            x: 0.15 * root.width
            y: 1
            width: 0.3 * root.width
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.35) }
                GradientStop { position: 1; color: "transparent" }
            }
        }

        // Hairline highlight along the top edge.
        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Qt.rgba(1, 1, 1, root.reduceTransparency ? 0 : root.values.topEdge)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.panelRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, root.reduceTransparency ? 0.05 : 0.12)
    }

    Item {
        id: contentHolder
        anchors.fill: parent
    }
}
