// The sheet in which the learner chooses a PIN: (the current PIN first,
// when one is set), the new PIN, the same again, then "PIN set
// successfully" and the sheet closes. The hash is made on a worker and
// stored in the keychain by the lock model; "Cancel" abandons a hash not
// yet stored. `finished(saved)` fires once when the sheet goes.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: setup

    required property LockScreenViewModel lock
    // "current", "enter", "confirm" or "success".
    property string step: lock.pinConfigured ? "current" : "enter"
    property string firstPin: ""
    property string errorMessage: ""
    property bool saved: false
    signal closeRequested()
    signal finished(bool saved)

    implicitWidth: 420
    implicitHeight: 460

    Component.onDestruction: {
        if (!saved) lock.cancelSave()
        finished(saved)
    }

    function cancel() {
        lock.cancelSave()
        closeRequested()
    }

    Keys.onEscapePressed: cancel()

    Connections {
        target: setup.lock
        function onPinCheckAnswered(matched, message) {
            if (setup.step !== "current") return
            if (matched) {
                setup.errorMessage = ""
                entry.pin = ""
                entry.showError = false
                setup.step = "enter"
                return
            }
            setup.errorMessage = message
            entry.pin = ""
            entry.showError = true
        }
        function onPinSaveAnswered(error) {
            if (setup.step !== "confirm") return
            if (error === "") {
                setup.saved = true
                setup.errorMessage = ""
                setup.step = "success"
                closeTimer.start()
                return
            }
            setup.errorMessage = error
            entry.pin = ""
        }
    }

    Timer {
        id: closeTimer
        interval: 1000
        onTriggered: setup.closeRequested()
    }
    Timer {
        id: mismatchTimer
        interval: 500
        onTriggered: {
            setup.firstPin = ""
            setup.errorMessage = ""
            entry.showError = false
            entry.pin = ""
            setup.step = "enter"
            entry.forceActiveFocus()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#0A0A19"
        radius: TravikRadius.md
    }

    Text {
        id: title
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        text: setup.step === "success" ? "PIN Set" : "Set PIN"
        textFormat: Text.PlainText
        font: TravikFont.title3Bold
        color: TravikColor.textPrimary
    }

    LiquidButton {
        objectName: "pinSetupCancel"
        anchors.top: parent.top
        anchors.topMargin: TravikSpacing.md
        anchors.left: parent.left
        anchors.leftMargin: TravikSpacing.md
        visible: setup.step !== "success"
        text: "Cancel"
        variant: "outline"
        onClicked: setup.cancel()
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 20
        width: parent.width - 64
        spacing: TravikSpacing.xl

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: setup.step === "success" ? "checkmark.circle.fill" : "lock.fill"
            size: setup.step === "success" ? 64 : 48
            color: setup.step === "success" ? TravikColor.success : TravikColor.accent
        }

        Text {
            objectName: "pinSetupHeading"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: setup.step === "current" ? "Enter your current PIN"
                : setup.step === "enter" ? "Enter a new PIN"
                : setup.step === "confirm" ? "Confirm your PIN" : "PIN set successfully"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
        }

        Text {
            width: parent.width
            visible: setup.step !== "success"
            horizontalAlignment: Text.AlignHCenter
            text: setup.step === "current" ? "Enter your current PIN before choosing a new one"
                : setup.step === "enter" ? "Choose a 4-digit PIN to protect your app" : "Enter the same PIN again"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }

        PINEntryView {
            id: entry
            objectName: "pinSetupEntry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: setup.step !== "success"
            enabled: !setup.lock.busy && !mismatchTimer.running
            focus: true
            onPinChanged: if (pin !== "" && setup.step !== "confirm") showError = false
            onCompleted: function(pin) {
                if (setup.step === "current") {
                    setup.lock.checkPin(pin)
                } else if (setup.step === "enter") {
                    setup.firstPin = pin
                    entry.pin = ""
                    setup.step = "confirm"
                } else if (setup.step === "confirm") {
                    if (pin !== setup.firstPin) {
                        setup.errorMessage = "PINs don't match. Try again."
                        entry.showError = true
                        mismatchTimer.start()
                        return
                    }
                    setup.lock.savePin(pin)
                }
            }
        }

        Text {
            objectName: "pinSetupError"
            width: parent.width
            visible: setup.errorMessage !== "" && setup.step !== "success"
            horizontalAlignment: Text.AlignHCenter
            text: setup.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.danger
        }
    }
}
