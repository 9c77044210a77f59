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
    property int retries: 0

    // The video sink needs the main thread within a second of starting, so
    // playback starts from the event loop rather than in the middle of
    // loading the window, and a start that failed while the thread was busy
    // is tried again a couple of times.
    onUrlChanged: { retries = 0; start.restart() }
    Timer {
        id: start
        interval: 150
        onTriggered: {
            player.source = root.url
            if (root.url.toString() !== "") player.play()
        }
    }

    MediaPlayer {
        id: player
        loops: MediaPlayer.Infinite
        videoOutput: output
        // No audio output: the loops are never heard.
        onErrorOccurred: {
            player.stop()
            if (root.retries < 2) {
                root.retries += 1
                player.source = ""
                start.restart()
            }
        }
    }
    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }
    Component.onCompleted: start.restart()
}
