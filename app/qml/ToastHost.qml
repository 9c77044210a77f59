// Shows the toast of the app state at the bottom of the window.
import QtQuick
import Travik.Shell

Item {
    id: host

    readonly property var toast: travikApp.appState.activeToast

    Rectangle {
        visible: host.toast.message !== undefined
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        width: Math.min(label.implicitWidth + 40, parent.width - 48)
        height: label.implicitHeight + 24
        radius: 14
        color: host.toast.kind === "warning" ? "#3a2a12" : ShellPalette.panel
        border.color: Qt.rgba(1, 1, 1, 0.08)

        Text {
            id: label
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            text: host.toast.message || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ShellPalette.textPrimary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 14
        }
    }
}
