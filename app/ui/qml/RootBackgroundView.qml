import QtQuick
import Travik.UI

// The window's full-size background: the stored preset, an imported image,
// or nothing when the see-through window is chosen. Changes cross-fade.
Item {
    id: root
    readonly property string content: BackgroundSettings.content
    readonly property string preset: BackgroundSettings.effectivePreset
    readonly property url imageUrl: BackgroundSettings.customImageUrl

    Item {
        anchors.fill: parent
        visible: root.content !== "nothing"
        opacity: visible ? 1 : 0
        Behavior on opacity { MotionAnimation { token: "standardEase" } }

        // Live presets play their loop over the drawn fallback.
        AnimatedLoopBackground {
            id: presetView
            anchors.fill: parent
            preset: root.preset
            Behavior on preset {
                SequentialAnimation {
                    NumberAnimation { target: presetView; property: "opacity"; to: 0.4; duration: 190; easing.type: Easing.InOutQuad }
                    PropertyAction {}
                    NumberAnimation { target: presetView; property: "opacity"; to: 1; duration: 190; easing.type: Easing.InOutQuad }
                }
            }
        }
        // An image that cannot be read leaves the preset beneath visible.
        Image {
            anchors.fill: parent
            visible: root.content === "customImage" && status === Image.Ready
            source: root.content === "customImage" ? root.imageUrl : ""
            fillMode: Image.PreserveAspectCrop
            clip: true
            asynchronous: false
            cache: false
        }
    }
}
