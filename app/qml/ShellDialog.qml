// A modal dialog with a title, a plain-text message and a row of actions
// ({ title, role, run }). Closing it any other way emits dismissed.
import QtQuick
import Travik.Shell
import QtQuick.Controls
import QtQuick.Layouts

Popup {
    id: dialog

    property string title: ""
    property string message: ""
    property var actions: []
    property bool shown: false
    property bool acting: false
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 48 : 440)
    modal: true
    padding: 24
    visible: shown
    closePolicy: Popup.CloseOnEscape
    onClosed: if (shown && !acting) dismissed()

    background: Rectangle {
        radius: 20
        color: ShellPalette.panel
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    contentItem: ColumnLayout {
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            color: ShellPalette.textPrimary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 18
            font.bold: true
        }

        Text {
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ShellPalette.textSecondary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 14
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Repeater {
                model: dialog.actions
                delegate: Button {
                    required property var modelData
                    text: modelData.title
                    highlighted: modelData.role === "primary"
                    onClicked: {
                        dialog.acting = true
                        modelData.run()
                        dialog.acting = false
                    }
                }
            }
        }
    }
}
