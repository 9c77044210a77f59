// One tab button: icon and title in a 56 × 44 frame, a faint violet pill on
// hover (the strip draws the active one); ctrl + its digit selects it.
import QtQuick
import QtQuick.Controls
import Travik.UI

AbstractButton {
    id: button

    property string raw: ""
    property string title: ""
    property string systemImage: ""
    property int shortcutDigit: 1
    property bool active: false
    property bool focusShown: false
    property bool shortcutEnabled: true
    signal selected()

    readonly property color foreground: active || hovered
        ? TravikColor.textPrimary
        : Qt.rgba(TravikColor.textPrimary.r, TravikColor.textPrimary.g, TravikColor.textPrimary.b, 0.85)
    readonly property bool animate: !TravikAccessibility.reduceMotion

    implicitWidth: 56
    implicitHeight: 44
    hoverEnabled: true
    // The strip keeps the keyboard; the buttons never take it.
    focusPolicy: Qt.NoFocus
    objectName: "tabButton_" + raw
    scale: pressed ? 0.92 : 1.0
    Behavior on scale {
        enabled: button.animate
        NumberAnimation { duration: 120 }
    }

    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: title + " (Ctrl+" + shortcutDigit + ")"
    Accessible.name: title
    Accessible.description: "Switches to " + title + " tab"
    Accessible.role: Accessible.PageTab

    onClicked: selected()
    onActiveChanged: if (active && animate) bounce.restart()

    // Works during a review session too (only the bar's clicks stop then),
    // but not while the bar is disabled (behind the lock screen) or a modal
    // overlay covers the window.
    Shortcut {
        sequence: "Ctrl+" + button.shortcutDigit
        enabled: button.shortcutEnabled
        onActivated: button.selected()
    }

    // The active pill is the strip's, gliding between the buttons; a button
    // draws only the hover pill (and the keyboard's ring).
    background: Rectangle {
        radius: 10
        color: !button.active && button.hovered
               ? Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.12) : "transparent"
        border.width: button.focusShown ? 2 : (!button.active && button.hovered ? 1 : 0)
        border.color: button.focusShown ? TravikColor.accent
                    : Qt.rgba(TravikColor.violet.r, TravikColor.violet.g, TravikColor.violet.b, 0.15)
        Behavior on color {
            enabled: button.animate
            ColorAnimation { duration: TravikMotion.duration("reviewFade") }
        }
    }

    contentItem: Column {
        spacing: TravikSpacing.xxs
        topPadding: 6

        SymbolIcon {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            name: button.systemImage
            size: 16
            bold: button.active
            color: button.foreground

            SequentialAnimation on scale {
                id: bounce
                running: false
                NumberAnimation { to: 1.2; duration: 110; easing.type: Easing.OutQuad }
                NumberAnimation { to: 1.0; duration: TravikMotion.duration("reviewFade"); easing.type: Easing.OutBack }
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            horizontalAlignment: Text.AlignHCenter
            text: button.title
            textFormat: Text.PlainText
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            font: TravikFont.label10Medium
            color: button.foreground
        }
    }
}
