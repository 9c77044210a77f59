// The bar across the top of the workspace: the strip of six tab buttons
// with the active pill, and the streak and gem counts. While a review
// session is on screen it dims and takes no input.
import QtQuick
import Travik.Shell
import QtQuick.Controls

Rectangle {
    id: bar

    readonly property var appState: travikApp.appState

    implicitHeight: 12 + 56 + 1
    color: ShellPalette.bar
    opacity: appState.isReviewSessionActive ? 0.4 : 1.0
    enabled: !appState.isReviewSessionActive
    Behavior on opacity { NumberAnimation { duration: 300 } }

    Flickable {
        id: strip
        objectName: "tabStrip"
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(row.width, parent.width - 2 * 140)
        height: 56
        contentWidth: row.width
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        interactive: contentWidth > width
        focus: true
        activeFocusOnTab: true

        Keys.onRightPressed: function(event) { bar.appState.stepTab("next"); event.accepted = true }
        Keys.onLeftPressed: function(event) { bar.appState.stepTab("previous"); event.accepted = true }

        Row {
            id: row
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter

            Repeater {
                model: bar.appState.tabs
                delegate: NavTabButton {
                    required property var modelData
                    required property int index
                    raw: modelData.raw
                    title: modelData.title
                    systemImage: modelData.systemImage
                    shortcutDigit: index + 1
                    active: bar.appState.selectedTab === modelData.raw
                    onSelected: bar.appState.selectTab(modelData.raw)
                }
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: strip.verticalCenter
        spacing: 8
        Accessible.name: "Streak " + bar.appState.streak + ", gems " + bar.appState.gems

        Text {
            text: "🔥 " + bar.appState.streak
            textFormat: Text.PlainText
            color: ShellPalette.textPrimary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 13
        }
        Text {
            text: "💎 " + bar.appState.gems
            textFormat: Text.PlainText
            color: ShellPalette.textPrimary
            font.family: ShellPalette.fontFamily
            font.pixelSize: 13
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }
}
