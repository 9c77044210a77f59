// Covers the window while a PIN guards the application and takes every
// click until the right PIN is entered.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

Rectangle {
    id: screen

    required property LockScreenViewModel lock

    color: TravikColor.deepNavy

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pin.forceActiveFocus()
    }

    onVisibleChanged: if (visible) pin.forceActiveFocus()

    GlassPanel {
        anchors.centerIn: parent
        width: 360
        height: column.implicitHeight + 64
        tier: "heavy"

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 64
            spacing: 16

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "lock.fill"
                size: 32
                color: TravikColor.accent
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Travik is locked"
                textFormat: Text.PlainText
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }

            TextField {
                id: pin
                objectName: "pinField"
                width: parent.width
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                placeholderText: "PIN"
                horizontalAlignment: Text.AlignHCenter
                focus: screen.visible
                Accessible.name: "PIN"
                onAccepted: unlockButton.clicked()
            }

            Text {
                width: parent.width
                visible: screen.lock.message !== ""
                horizontalAlignment: Text.AlignHCenter
                text: screen.lock.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.danger
            }

            LiquidButton {
                id: unlockButton
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Unlock"
                variant: "primary"
                enabled: pin.text !== "" && !screen.lock.busy
                onClicked: {
                    screen.lock.unlock(pin.text)
                    pin.text = ""
                }
            }
        }
    }
}
