// The four-digit PIN field: a row of digit cells over a hidden password
// field that keeps only digits. `completed(pin)` fires once four are in.
// The owner sets `showError` after a wrong PIN (the row turns red and
// shakes) and clears `pin`.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: entry

    property string pin: ""
    property int digitCount: 4
    property bool showError: false
    property real shakeOffset: 0
    signal completed(string pin)

    implicitWidth: Math.max(row.implicitWidth, 200)
    implicitHeight: row.height + 24 + field.height

    Accessible.role: Accessible.EditableText
    Accessible.name: showError ? "Incorrect PIN" : "PIN digits"
    Accessible.description: pin.length + " of " + digitCount + " digits entered"

    onPinChanged: {
        const kept = PinDigitFilter.filter(pin, digitCount)
        if (kept !== pin) {
            pin = kept
            return
        }
        if (field.text !== pin) field.text = pin
        if (pin.length === digitCount) completed(pin)
    }

    // Checking a PIN disables the field for a moment; the keyboard comes
    // back to it afterwards.
    onEnabledChanged: if (enabled && visible) field.forceActiveFocus()

    onShowErrorChanged: if (showError && !TravikAccessibility.reduceMotion) shake.restart()

    SequentialAnimation {
        id: shake
        PropertyAction { target: entry; property: "shakeOffset"; value: -10 }
        PauseAnimation { duration: 100 }
        PropertyAction { target: entry; property: "shakeOffset"; value: 10 }
        PauseAnimation { duration: 100 }
        PropertyAction { target: entry; property: "shakeOffset"; value: -5 }
        PauseAnimation { duration: 100 }
        PropertyAction { target: entry; property: "shakeOffset"; value: 0 }
    }

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: entry.shakeOffset
        spacing: TravikSpacing.sm
        Behavior on anchors.horizontalCenterOffset {
            enabled: !TravikAccessibility.reduceMotion
            NumberAnimation { duration: 80 }
        }

        Repeater {
            model: entry.digitCount
            Rectangle {
                required property int index
                readonly property bool filled: index < entry.pin.length
                readonly property bool next: index === entry.pin.length
                width: 48
                height: 56
                radius: 10
                color: "transparent"
                border.width: next && field.activeFocus ? 2 : 1
                border.color: filled || next ? TravikColor.accent : TravikColor.surfaceFillStrong
                Rectangle {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    visible: parent.filled
                    color: entry.showError ? TravikColor.danger : TravikColor.textPrimary
                }
            }
        }
    }

    MouseArea {
        anchors.fill: row
        onClicked: field.forceActiveFocus()
    }

    TextField {
        id: field
        objectName: "pinField"
        anchors.top: row.bottom
        anchors.topMargin: TravikSpacing.xl
        anchors.horizontalCenter: parent.horizontalCenter
        width: 200
        focus: true
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        placeholderText: "PIN"
        horizontalAlignment: Text.AlignHCenter
        font: TravikFont.mono24Bold
        Accessible.name: "PIN"
        // A still caret: the digit cells already show where the next digit
        // goes, and a blinking one would repaint the idle lock screen twice
        // a second.
        cursorDelegate: Rectangle {
            width: 1
            color: TravikColor.accent
        }
        // A key that changes nothing the PIN keeps (a letter, a fifth
        // digit) is undone here, so a complete PIN is reported once.
        onTextEdited: {
            const kept = PinDigitFilter.filter(text, entry.digitCount)
            if (kept === entry.pin) text = kept
            else entry.pin = kept
        }
    }
}
