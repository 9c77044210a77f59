import QtQuick
import Travik.UI

// The frame of text fields, text areas and combo boxes: a rounded fill of
// the background indigo with an accent rim (stronger with focus or hover).
Rectangle {
    property bool focused: false
    property bool hovered: false
    implicitWidth: 200
    implicitHeight: 36
    radius: TravikRadius.md
    color: Qt.rgba(TravikColor.backgroundIndigo.r, TravikColor.backgroundIndigo.g, TravikColor.backgroundIndigo.b, 0.6)
    border.width: 1
    border.color: focused ? TravikColor.accent60 : hovered ? TravikColor.accent30 : TravikColor.white15
}
