import QtQuick
import Travik.UI

// A live background preset: its looping video over its drawn fallback. The
// fallback alone shows with reduce motion on and when the video is not
// installed; it also shows through while the video loads. Static presets
// are drawn as they are.
Item {
    id: root
    property string preset: "constellation_live"
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property url videoUrl: BackgroundSettings.loopVideoDirs.length >= 0
                                    ? BackgroundSettings.loopVideoUrl(preset) : ""
    readonly property bool playsVideo: !reduceMotion && videoUrl.toString() !== ""

    PatternBackground {
        anchors.fill: parent
        preset: BackgroundSettings.staticFallback(root.preset)
    }
    // Loaded on demand so that the fallback still draws where the video
    // module is missing; the player is removed with reduce motion.
    Loader {
        objectName: "loopPlayer"
        id: player
        anchors.fill: parent
        active: root.playsVideo
        source: "LoopPlayerView.qml"
        onLoaded: item.url = Qt.binding(() => root.videoUrl)
    }
}
