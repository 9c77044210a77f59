// The mood widget: the mascot alone, no figures.
import QtQuick

Item {
    required property var entry
    MascotImage {
        anchors.fill: parent
        anchors.margins: 8
        entry: parent.entry
    }
}
