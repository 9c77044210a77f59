// One picture of the widgets' art: the mascot in a mood, or one of the
// figures' icons. The tool sets `mood` or `icon` and grabs the window.
import QtQuick
import Travik.UI
import Travik.Mascot

Item {
    id: scene
    property string mood: ""
    property string icon: ""
    property color iconColor: "white"

    MascotView {
        visible: scene.mood !== ""
        anchors.centerIn: parent
        mood: scene.mood || "happy"
        size: Math.min(scene.width, scene.height) * 0.8
        showMoodOverlay: false
        autoplaySprite: false
    }
    SymbolIcon {
        visible: scene.icon !== ""
        anchors.fill: parent
        name: scene.icon
        size: scene.height * 0.9
        color: scene.iconColor
    }
}
