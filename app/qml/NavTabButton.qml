// One tab button: icon and title in a 56 × 44 frame, the violet pill when
// active and a fainter one on hover; ctrl + its digit selects it.
import QtQuick
import Travik.Shell
import QtQuick.Controls

AbstractButton {
    id: button

    property string raw: ""
    property string title: ""
    property string systemImage: ""
    property int shortcutDigit: 1
    property bool active: false
    signal selected()

    implicitWidth: 56
    implicitHeight: 44
    hoverEnabled: true
    objectName: "tabButton_" + raw
    scale: pressed ? 0.92 : 1.0
    Behavior on scale { NumberAnimation { duration: 120 } }

    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: title + " (Ctrl+" + shortcutDigit + ")"
    Accessible.name: title
    Accessible.description: "Switches to " + title + " tab"
    Accessible.role: Accessible.PageTab

    onClicked: selected()

    Shortcut {
        sequence: "Ctrl+" + button.shortcutDigit
        onActivated: button.selected()
    }

    background: Rectangle {
        radius: 10
        color: button.active ? Qt.rgba(0.545, 0.486, 0.965, 0.25)
                             : (button.hovered ? Qt.rgba(0.545, 0.486, 0.965, 0.12) : "transparent")
        border.width: button.active || button.hovered ? 1 : 0
        border.color: button.active ? Qt.rgba(0.545, 0.486, 0.965, 0.45) : Qt.rgba(0.545, 0.486, 0.965, 0.15)
        Behavior on color { ColorAnimation { duration: 220 } }
    }

    contentItem: Column {
        spacing: 2
        topPadding: 6

        SymbolGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: button.systemImage
            pixelSize: 16
            color: button.active || button.hovered ? ShellPalette.textPrimary : Qt.rgba(0.925, 0.94, 0.98, 0.85)
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            horizontalAlignment: Text.AlignHCenter
            text: button.title
            textFormat: Text.PlainText
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            font.pixelSize: 10
            font.weight: Font.Medium
            font.family: ShellPalette.fontFamily
            color: button.active || button.hovered ? ShellPalette.textPrimary : Qt.rgba(0.925, 0.94, 0.98, 0.85)
        }
    }
}
