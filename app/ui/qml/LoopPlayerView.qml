import QtQuick
import QtMultimedia

// Plays one video file muted and in an endless loop, cropped to fill the
// area. A new url starts a new playback; setting the same url again changes
// nothing. Where the video shows nothing (still loading, or a file that
// cannot be played) the view is transparent, so what lies beneath shows.
Item {
    id: root
    property url url
    readonly property bool hasFrame: player.hasVideo && player.playbackState === MediaPlayer.PlayingState

    MediaPlayer {
        id: player
        source: root.url
        loops: MediaPlayer.Infinite
        videoOutput: output
        // No audio output: the loops are never heard.
        onSourceChanged: if (player.source.toString() !== "") player.play()
        // A file that cannot be played leaves the fallback beneath visible.
        onErrorOccurred: player.stop()
    }
    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }
    Component.onCompleted: if (url.toString() !== "") player.play()
}
