// The small emblem of seven moods around the mascot (sparkles, sweat
// drops, anger marks, floating Z letters, a crown, a thought bubble,
// hearts), breathing slowly. Positions come from MascotCatalog.emblem; the
// static form under reduced motion or when not animated. Takes no input.
import QtQuick
import Travik.Mascot
import QtQuick.Shapes
import Travik.UI

Item {
    id: root
    objectName: "mascotMoodOverlay"
    property string mood: "happy"
    property real size: 100
    property bool animated: true

    // Chosen when the overlay appears: an overlay built under reduced
    // motion stays still for its whole life.
    readonly property bool motion: animated && !startedReduced
    property bool startedReduced: TravikAccessibility.reduceMotion
    Component.onCompleted: startedReduced = TravikAccessibility.reduceMotion
    // Seconds the emblem has moved so far.
    readonly property real elapsed: clock.elapsed
    readonly property var elements: MascotCatalog.emblem(mood, size, elapsed, motion)
    // The number of elements changes only with the mood, so the drawings
    // are built once per mood and only move afterwards.
    readonly property int count: MascotCatalog.emblem(mood, size, 0, false).length

    width: size
    height: size * 1.1
    enabled: false

    // Moves only while it can be seen and someone uses the application
    // (TravikActivity), 12 times a second on the mascots' shared ticks; a
    // paused emblem stays where it was.
    readonly property bool shown: visible && Window.window !== null && Window.window.visible
                                  && Window.window.visibility !== Window.Minimized
    DecorClock {
        id: clock
        running: root.motion && root.shown && root.count > 0 && TravikActivity.userActive
    }

    Repeater {
        model: root.count
        Item {
            id: element
            required property int index
            objectName: "emblemElement" + index
            readonly property var e: root.elements[index] || ({})
            // Drawn at the emblem's own size and scaled as a whole, so a
            // pulse moves pixels instead of laying text out again.
            x: root.width / 2 + (e.x || 0) - width / 2
            y: root.height / 2 + (e.y || 0) - height / 2
            width: e.size || 0
            height: e.height > 0 ? e.height : e.size || 0
            scale: e.scale || 1
            opacity: e.opacity === undefined ? 1 : e.opacity
            rotation: e.rotation || 0

            SymbolIcon {
                anchors.centerIn: parent
                visible: ["sparkle", "questionMark", "heart"].indexOf(element.e.kind) >= 0
                name: element.e.kind === "sparkle" ? "sparkle" : element.e.kind === "heart" ? "heart.fill" : "questionmark"
                size: Math.max(1, element.width)
                bold: element.e.kind === "questionMark"
                color: element.e.color || "white"
            }
            Text {
                anchors.centerIn: parent
                visible: element.e.kind === "letterZ"
                text: "Z"
                textFormat: Text.PlainText
                font.family: TravikFont.family
                font.pixelSize: Math.max(1, element.width)
                font.weight: Font.Black
                font.italic: true
                color: Qt.rgba(0.773, 0.706, 0.878, 0.95)
            }
            Rectangle {
                anchors.fill: parent
                visible: element.e.kind === "thoughtSmall" || element.e.kind === "thoughtLarge"
                radius: width / 2
                border.color: element.e.color || "white"
                border.width: 1
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.95) }
                    GradientStop { position: 1; color: Qt.rgba(0.545, 0.486, 0.965, 0.28) }
                }
            }
            CrownShape {
                anchors.fill: parent
                visible: element.e.kind === "crown"
            }
            SweatDropShape {
                anchors.fill: parent
                visible: element.e.kind === "sweatDrop"
                opacity: element.index === 1 ? 0.6 / 0.95 : 1
            }
            AngerPuffShape {
                anchors.fill: parent
                visible: element.e.kind === "angerPuff"
            }
        }
    }
}
