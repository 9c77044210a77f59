// The sheet that removes the PIN: the current PIN is checked with the
// lock's count and lockout; a match removes the PIN and closes the sheet.
// `finished(removed)` fires once when the sheet goes.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: removal

    required property LockScreenViewModel lock
    property string errorMessage: ""
    property bool removed: false
    signal closeRequested()
    signal finished(bool removed)

    implicitWidth: 420
    implicitHeight: 380

    Component.onDestruction: finished(removed)
    Keys.onEscapePressed: closeRequested()

    Connections {
        target: removal.lock
        function onPinRemoveAnswered(error) {
            if (error === "") {
                removal.removed = true
                removal.closeRequested()
                return
            }
            removal.errorMessage = error
            entry.pin = ""
            entry.showError = true
        }
        function onLockoutRemainingChanged() {
            if (removal.lock.lockoutRemaining === 0 && removal.errorMessage.startsWith("Too many attempts."))
                removal.errorMessage = ""
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#0A0A19"
        radius: TravikRadius.md
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: TravikSpacing.xl

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Enter your current PIN"
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Enter your current PIN to remove PIN protection. Your decks and review history stay on this device."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        PINEntryView {
            id: entry
            objectName: "pinRemovalEntry"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: !removal.lock.busy && removal.lock.lockoutRemaining === 0
            opacity: removal.lock.lockoutRemaining > 0 ? 0.5 : 1
            focus: true
            onPinChanged: if (pin !== "") showError = false
            onCompleted: function(pin) { removal.lock.removePin(pin) }
        }
        Text {
            objectName: "pinRemovalError"
            width: parent.width
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            text: removal.lock.lockoutMessage !== "" ? removal.lock.lockoutMessage : removal.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.danger
        }
        LiquidButton {
            objectName: "pinRemovalCancel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Cancel"
            variant: "outline"
            onClicked: removal.closeRequested()
        }
    }
}
