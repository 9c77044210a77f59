// The in-memory application log, newest first, with Copy and Clear.
import QtQuick
import Travik.UI
import QtQuick.Controls

Item {
    id: view

    readonly property var log: travikApp.logger

    Row {
        id: actions
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 8

        Button {
            text: "Copy"
            flat: true
            Accessible.name: "Copy log to clipboard"
            onClicked: view.log.copyLog()
        }
        Button {
            text: "Clear"
            flat: true
            Accessible.name: "Clear log"
            onClicked: view.log.clear()
        }
    }

    ListView {
        anchors.top: actions.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        clip: true
        model: view.log.entries
        spacing: 4

        delegate: Rectangle {
            required property var modelData
            width: ListView.view.width
            height: content.implicitHeight + 4
            color: modelData.level === "ERROR" ? Qt.rgba(0.95, 0.41, 0.42, 0.06) : "transparent"

            Column {
                id: content
                width: parent.width
                y: 2
                spacing: 2

                Row {
                    spacing: 6
                    Text {
                        text: modelData.level
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: 11
                        color: modelData.level === "ERROR" ? TravikColor.danger
                             : modelData.level === "INFO" ? TravikColor.infoBlue : TravikColor.textTertiary
                    }
                    Text {
                        text: modelData.context
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, content.width - 160)
                        font.pixelSize: 11
                        color: TravikColor.textSecondary
                    }
                    Text {
                        text: modelData.time
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: TravikColor.textSecondary
                    }
                }

                Text {
                    width: parent.width
                    text: modelData.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: TravikFont.monoFamily
                    font.pixelSize: 12
                    color: modelData.level === "ERROR" ? TravikColor.danger : TravikColor.textPrimary
                }
            }
        }
    }
}
