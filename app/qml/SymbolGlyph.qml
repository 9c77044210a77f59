// A system-symbol name drawn through the design system's icon map when it
// is available; an empty square of the same size otherwise.
import QtQuick
import Travik.Shell

Item {
    id: root

    property string symbol: ""
    property int pixelSize: 16
    property color color: ShellPalette.textPrimary

    readonly property url designSystemIcon: travikApp.uiComponent("SymbolIcon")

    implicitWidth: pixelSize
    implicitHeight: pixelSize

    Loader {
        anchors.centerIn: parent
        active: root.designSystemIcon.toString() !== ""
        source: root.designSystemIcon
        onLoaded: {
            item.symbol = Qt.binding(function() { return root.symbol })
            item.pixelSize = Qt.binding(function() { return root.pixelSize })
            item.color = Qt.binding(function() { return root.color })
        }
    }
}
