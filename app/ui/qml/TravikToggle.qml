import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// An on/off switch with its label on the left: a violet track when on, a
// faint one when off, and a white knob that slides between the two.
Switch {
    id: control
    objectName: "travikToggle"
    font: TravikFont.body
    spacing: TravikSpacing.md
    opacity: enabled ? 1 : TravikColor.disabledOpacity

    // The keyboard's place, as on every control of the design system.
    FocusRing { target: control; targetRadius: 8 }

    indicator: Rectangle {
        objectName: "toggleTrack"
        implicitWidth: 38
        implicitHeight: 22
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? TravikColor.violet : TravikColor.white15
        border.width: 1
        border.color: control.visualFocus ? TravikColor.accent : (control.checked ? TravikColor.violet : TravikColor.white20)
        Behavior on color { enabled: !TravikAccessibility.reduceMotion; ColorAnimation { duration: 150 } }

        Rectangle {
            objectName: "toggleKnob"
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: TravikColor.textPrimary
            Behavior on x { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }

    contentItem: Text {
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: TravikColor.textPrimary
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
