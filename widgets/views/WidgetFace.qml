// One widget drawn from an entry the program hands over as `entry`: the
// study widget in its three sizes, or the mascot-only mood widget.
import QtQuick

Item {
    id: face
    required property var entry
    // "small", "medium", "large" or "minimal"
    required property string family

    readonly property bool minimal: family === "minimal"
    readonly property bool hasArt: entry.artSource !== ""

    MoodBackground {
        anchors.fill: parent
        entry: face.entry
        minimal: face.minimal
    }
    Loader {
        anchors.fill: parent
        sourceComponent: face.minimal ? minimalView
                       : face.family === "medium" ? mediumView
                       : face.family === "large" ? largeView : smallView
    }
    Component { id: minimalView; MinimalView { entry: face.entry } }
    Component { id: smallView; SmallView { entry: face.entry; hasArt: face.hasArt } }
    Component { id: mediumView; MediumView { entry: face.entry; hasArt: face.hasArt } }
    Component { id: largeView; LargeView { entry: face.entry; hasArt: face.hasArt } }
}
