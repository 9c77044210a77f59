// Covers the window while the app lock is shut: "Welcome Back", the PIN
// entry, the error or countdown line, and "Unlocked" while the lock opens.
// When the keychain cannot be read it says so and offers Retry instead.
// With biometric unlock switched on and offered, a fingerprint button sits
// above the PIN entry and the reader is asked at once. Everything it shows
// is the lock model's; it takes every click.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

Rectangle {
    id: screen

    required property LockScreenViewModel lock
    property bool dismissing: false

    color: "#0A0A19"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: entry.forceActiveFocus()
        onWheel: function(wheel) { wheel.accepted = true }
    }

    function offerBiometrics() {
        lock.refreshBiometryType()
        lock.unlockWithBiometrics()
    }
    onVisibleChanged: {
        if (visible) {
            entry.forceActiveFocus()
            offerBiometrics()
        } else {
            lock.cancelBiometrics()
        }
    }
    Component.onCompleted: {
        entry.forceActiveFocus()
        if (visible) offerBiometrics()
    }
    // The reader is not kept waiting once the screen has gone.
    Component.onDestruction: lock.cancelBiometrics()

    // Return presses the fingerprint button while it is shown (the PIN
    // field lets the key through).
    function pressBiometricOnReturn(event) {
        if (biometricButton.visible) biometricButton.clicked()
        else event.accepted = false
    }
    Keys.onReturnPressed: (event) => pressBiometricOnReturn(event)
    Keys.onEnterPressed: (event) => pressBiometricOnReturn(event)

    Connections {
        target: screen.lock
        function onUnlockingChanged() {
            if (screen.lock.unlocking) dismissTimer.start()
        }
    }
    Timer {
        id: dismissTimer
        interval: 400
        onTriggered: screen.dismissing = true
    }

    readonly property string errorLine: lock.lockoutMessage !== "" ? lock.lockoutMessage : lock.pinError

    Item {
        id: content
        anchors.fill: parent
        scale: screen.dismissing ? 1.08 : 1
        opacity: screen.dismissing ? 0 : 1
        Behavior on scale { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: TravikMotion.duration("standardEase") } }
        Behavior on opacity { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: TravikMotion.duration("standardEase") } }

        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: TravikSpacing.xxl

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "lock.fill"
                    size: 64
                    color: TravikColor.accent
                    opacity: screen.lock.unlocking ? 0 : 1
                    scale: screen.lock.unlocking ? 0.85 : 1
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "checkmark.circle.fill"
                    size: 64
                    color: TravikColor.success
                    opacity: screen.lock.unlocking ? 1 : 0
                    scale: screen.lock.unlocking ? 1 : 0.9
                }
            }

            Text {
                objectName: "lockTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.lock.unlocking ? "Unlocked" : "Welcome Back"
                textFormat: Text.PlainText
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }

            Column {
                objectName: "lockBiometric"
                width: parent.width
                spacing: TravikSpacing.lg
                visible: screen.lock.biometricOffered && !screen.lock.unlocking

                KeyboardButton {
                    id: biometricButton
                    objectName: "lockBiometricButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    padding: TravikSpacing.sm
                    hoverEnabled: true
                    Accessible.name: screen.lock.biometricButtonText
                    onClicked: screen.lock.unlockWithBiometrics()
                    transform: Translate { id: shakeOffset }
                    contentItem: Column {
                        spacing: TravikSpacing.sm
                        SymbolIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "touchid"
                            size: 48
                            color: TravikColor.accent
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: screen.lock.biometricChecking ? "Touch the fingerprint reader" : screen.lock.biometricButtonText
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.textSecondary
                        }
                    }
                    background: Rectangle {
                        radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: TravikColor.accent
                        opacity: biometricButton.hovered || biometricButton.visualFocus ? 1 : 0
                        Behavior on opacity { enabled: !TravikAccessibility.reduceMotion; NumberAnimation { duration: TravikMotion.duration("softCurve") } }
                    }
                }

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: TravikSpacing.md
                    Rectangle { width: 64; height: 1; anchors.verticalCenter: parent.verticalCenter; color: TravikColor.surfaceFillStrong }
                    Text {
                        text: "or enter PIN"
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                    Rectangle { width: 64; height: 1; anchors.verticalCenter: parent.verticalCenter; color: TravikColor.surfaceFillStrong }
                }
            }

            Connections {
                target: screen.lock
                function onBiometricFailTriggerChanged() {
                    if (!TravikAccessibility.reduceMotion) shake.restart()
                }
            }
            SequentialAnimation {
                id: shake
                PropertyAction { target: shakeOffset; property: "x"; value: -10 }
                PauseAnimation { duration: 100 }
                PropertyAction { target: shakeOffset; property: "x"; value: 10 }
                PauseAnimation { duration: 100 }
                PropertyAction { target: shakeOffset; property: "x"; value: -5 }
                PauseAnimation { duration: 100 }
                PropertyAction { target: shakeOffset; property: "x"; value: 0 }
            }

            PINEntryView {
                id: entry
                objectName: "lockPinEntry"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: !screen.lock.unlocking && screen.lock.keychainProblem === ""
                enabled: screen.lock.lockoutRemaining === 0 && !screen.lock.busy
                opacity: screen.lock.lockoutRemaining > 0 ? 0.5 : 1
                focus: true
                Accessible.name: "PIN entry field"
                onCompleted: function(pin) {
                    screen.lock.verify(pin)
                }
                onPinChanged: if (pin !== "") showError = false
            }

            Connections {
                target: screen.lock
                function onPinRejected() {
                    entry.pin = ""
                    entry.showError = true
                }
            }

            Text {
                objectName: "lockErrorLine"
                width: parent.width
                visible: text !== "" && !screen.lock.unlocking
                horizontalAlignment: Text.AlignHCenter
                text: screen.lock.keychainProblem !== "" ? screen.lock.keychainProblem : screen.errorLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.danger
                Accessible.name: screen.lock.lockoutRemaining > 0 ? "Locked out. " + text : text
            }

            LiquidButton {
                objectName: "lockRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: screen.lock.keychainProblem !== ""
                text: "Retry"
                variant: "primary"
                onClicked: screen.lock.refreshPinConfigured()
            }
        }
    }
}
