// A still, square picture of the mascot in one mood, for places that need a
// small elephant without animation or interaction (the tutor's avatar). It
// draws the mood's resting body fitted inside size × size and is skipped by
// screen readers: the view around it names the mascot.
import QtQuick
import Travik.Mascot

Item {
    id: glyph
    property string mood: "happy"
    property real size: 40

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    MascotBody {
        objectName: "glyphBody"
        // The body is 1.1 times as tall as it is wide.
        width: glyph.size / 1.1
        height: glyph.size
        anchors.centerIn: parent
        mood: MascotCatalog.isMood(glyph.mood) ? glyph.mood : "thinking"
        size: glyph.size / 1.1
        pose: 0
    }
}
