import QtQuick
import QtQuick.Window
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
        // Decoded once, off the main thread, at the size of the screen (a
        // camera picture can be ten times larger): resizing the window
        // only scales the decoded copy.
        Image {
            objectName: "customBackgroundImage"
            anchors.fill: parent
            visible: root.content === "customImage" && status === Image.Ready
            source: root.content === "customImage" ? root.imageUrl : ""
            sourceSize: Qt.size(Math.ceil(Screen.width * Screen.devicePixelRatio),
                                Math.ceil(Screen.height * Screen.devicePixelRatio))
            fillMode: Image.PreserveAspectCrop
            clip: true
            asynchronous: true
            cache: false
        }
    }
}
