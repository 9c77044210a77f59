import QtQuick
import Travik.UI

// A symbol on a tinted rounded square, beside a picker's title.
Rectangle {
    id: root
    property string systemName: ""
    property color tint: TravikColor.accent

    implicitWidth: 36
    implicitHeight: 36
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
    Accessible.ignored: true

    SymbolIcon {
        anchors.centerIn: parent
        name: root.systemName
        size: 16
        color: root.tint
    }
}
