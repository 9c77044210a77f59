// A colour of one's own for the text: a saturation and brightness square
// over a hue strip, a preview and "Apply". The colour is handed on in HSV
// (applied(color)); the rich-text page gets it converted to sRGB.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    id: root

    // Hue as a fraction of a turn; saturation and value 0..1.
    property real hue: 0
    property real saturation: 1
    property real value: 1
    readonly property color color: Qt.hsva(hue, saturation, value, 1)
    signal applied(color color)

    function clamp01(x) { return Math.max(0, Math.min(1, x)) }

    spacing: TravikSpacing.sm

    Rectangle {
        id: square
        objectName: "colorSquare"
        implicitWidth: 180
        implicitHeight: 120
        radius: 6
        color: Qt.hsva(root.hue, 1, 1, 1)
        // White to the hue across, then transparent to black down.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "white" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            x: root.saturation * square.width - width / 2
            y: (1 - root.value) * square.height - height / 2
            width: 10
            height: 10
            radius: 5
            color: "transparent"
            border.width: 2
            border.color: root.value > 0.5 ? "black" : "white"
        }
        MouseArea {
            anchors.fill: parent
            function pick(mouse) {
                root.saturation = root.clamp01(mouse.x / width)
                root.value = 1 - root.clamp01(mouse.y / height)
            }
            onPressed: function(mouse) { pick(mouse) }
            onPositionChanged: function(mouse) { pick(mouse) }
        }
    }

    Rectangle {
        id: strip
        objectName: "hueStrip"
        implicitWidth: 180
        implicitHeight: 12
        radius: 6
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0 / 6; color: "#FF0000" }
            GradientStop { position: 1 / 6; color: "#FFFF00" }
            GradientStop { position: 2 / 6; color: "#00FF00" }
            GradientStop { position: 3 / 6; color: "#00FFFF" }
            GradientStop { position: 4 / 6; color: "#0000FF" }
            GradientStop { position: 5 / 6; color: "#FF00FF" }
            GradientStop { position: 6 / 6; color: "#FF0000" }
        }
        Rectangle {
            x: root.hue * strip.width - width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 16
            radius: 3
            color: "white"
            border.width: 1
            border.color: "black"
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -TravikSpacing.xs
            function pick(mouse) { root.hue = Math.min(root.clamp01((mouse.x - 4) / strip.width), 0.9999) }
            onPressed: function(mouse) { pick(mouse) }
            onPositionChanged: function(mouse) { pick(mouse) }
        }
    }

    RowLayout {
        spacing: TravikSpacing.sm
        Rectangle {
            objectName: "customColorPreview"
            implicitWidth: 24
            implicitHeight: 24
            radius: 6
            color: root.color
            border.width: 1
            border.color: TravikColor.surfaceStrokeMedium
        }
        Item { Layout.fillWidth: true }
        KeyboardButton {
            id: apply
            objectName: "applyCustomColor"
            implicitWidth: applyLabel.implicitWidth + 20
            implicitHeight: 26
            focusPolicy: Qt.NoFocus
            onClicked: root.applied(root.color)
            background: Rectangle {
                radius: 6
                color: apply.hovered ? TravikColor.surfaceFillStrong : TravikColor.surfaceFill
            }
            contentItem: Text {
                id: applyLabel
                text: "Apply"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TravikFont.label12Semibold
                color: TravikColor.textPrimary
            }
        }
    }
}
