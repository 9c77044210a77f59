// The in-memory application log, newest first, with Copy and Clear in a bar
// at the top. Error rows are tinted and their message is drawn in the
// danger colour. Outside text is shown as plain text.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.DebugLog

Item {
    id: view

    required property DebugLogViewModel viewModel
    // The navigation title the tab's header shows.
    readonly property string title: "Debug Log"

    objectName: "debugLogView"

    component ActionButton: AbstractButton {
        id: action
        property string symbol: ""
        property color tint: TravikColor.accent
        hoverEnabled: true
        padding: TravikSpacing.xs
        opacity: pressed ? 0.6 : (hovered ? 0.85 : 1.0)
        contentItem: Row {
            spacing: 5
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: action.symbol
                size: 12
                color: action.tint
            }
            Text {
                objectName: "actionLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: action.text
                textFormat: Text.PlainText
                font.family: TravikFont.family
                font.pixelSize: TravikFont.footnote.pixelSize + 1
                font.weight: Font.DemiBold
                color: action.tint
            }
        }
        background: Rectangle {
            radius: 6
            color: action.visualFocus ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
            border.width: action.visualFocus ? 1 : 0
            border.color: action.tint
        }
    }

    component LevelBadge: Rectangle {
        id: badge
        property string level: "INFO"
        readonly property color tint: level === "ERROR" ? TravikColor.danger
                                    : level === "INFO" ? TravikColor.infoBlue : TravikColor.textTertiary
        implicitWidth: label.implicitWidth + 10
        implicitHeight: label.implicitHeight + 2
        radius: 3
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
        Text {
            id: label
            anchors.centerIn: parent
            text: badge.level
            textFormat: Text.PlainText
            font: TravikFont.captionBold
            color: badge.tint
        }
    }

    Row {
        id: actions
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: TravikSpacing.xs
        anchors.rightMargin: TravikSpacing.lg
        spacing: TravikSpacing.sm

        ActionButton {
            objectName: "copyLogButton"
            text: "Copy"
            symbol: "doc.on.doc"
            tint: TravikColor.accent
            Accessible.name: "Copy log to clipboard"
            onClicked: view.viewModel.copyLog()
        }
        ActionButton {
            objectName: "clearLogButton"
            text: "Clear"
            symbol: "trash"
            tint: TravikColor.danger
            Accessible.name: "Clear log"
            onClicked: view.viewModel.clear()
        }
    }

    ListView {
        objectName: "logList"
        anchors.top: actions.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: TravikSpacing.lg
        clip: true
        model: view.viewModel.entries
        spacing: TravikSpacing.xs
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row
            required property var modelData
            readonly property bool isError: modelData.level === "ERROR"
            width: ListView.view.width
            height: content.implicitHeight + 4
            radius: TravikRadius.xs
            color: isError ? Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.06)
                           : "transparent"

            Column {
                id: content
                width: parent.width - 8
                x: 4
                y: 2
                spacing: TravikSpacing.xxs

                Item {
                    width: parent.width
                    height: header.implicitHeight
                    Row {
                        id: header
                        spacing: 6
                        LevelBadge { level: row.modelData.level }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, content.width - time.implicitWidth - 80)
                            text: row.modelData.context
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TravikFont.caption2
                            color: TravikColor.textSecondary
                        }
                    }
                    Text {
                        id: time
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.time
                        textFormat: Text.PlainText
                        font: TravikFont.caption2Digits
                        color: TravikColor.textSecondary
                    }
                }

                Text {
                    width: parent.width
                    text: row.modelData.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.captionMono
                    color: row.isError ? TravikColor.danger : TravikColor.textPrimary
                }
            }
        }
    }
}
