// The mascot for a mood; a missing image draws nothing in its frame.
import QtQuick

Image {
    id: mascot
    required property var entry
    source: entry.mascotSource
    fillMode: Image.PreserveAspectFit
    scale: entry.mascotScale
    smooth: true
}
