// The warning that today's review is still missing from a live streak.
// `message` comes from the core and is shown as plain text; from 18:00 the
// call to action is urgent.
import QtQuick
import QtQuick.Controls
import Travik.UI

KeyboardButton {
    id: card

    property string message: ""
    property bool urgent: false
    signal dismissRequested()
    signal studyRequested()

    implicitHeight: body.implicitHeight + 32
    objectName: "streakAtRiskCard"
    Accessible.name: message + (urgent ? ". Don't let Travik down." : ". Just one card keeps it alive.")
    Accessible.description: "Starts a review session"
    onClicked: studyRequested()

    background: Rectangle {
        radius: TravikRadius.xl
        border.width: 1
        border.color: Qt.rgba(TravikColor.amber.r, TravikColor.amber.g, TravikColor.amber.b, 0.4)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(TravikColor.amber.r, TravikColor.amber.g, TravikColor.amber.b, 0.18) }
            GradientStop { position: 1; color: Qt.rgba(TravikColor.destructive.r, TravikColor.destructive.g, TravikColor.destructive.b, 0.10) }
        }
    }
    contentItem: Item {
        Row {
            id: body
            anchors.left: parent.left
            anchors.right: close.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: TravikSpacing.lg
            spacing: TravikSpacing.lg
            Rectangle {
                width: 44
                height: 44
                radius: 22
                gradient: Gradient {
                    GradientStop { position: 0; color: TravikColor.amber }
                    GradientStop { position: 1; color: TravikColor.destructive }
                }
                SymbolIcon { anchors.centerIn: parent; name: "flame.fill"; size: 22; color: "white" }
            }
            Column {
                width: body.width - 60
                anchors.verticalCenter: parent.verticalCenter
                spacing: TravikSpacing.xxs
                Text {
                    objectName: "streakAtRiskMessage"
                    width: parent.width
                    text: card.message
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TravikFont.label15Bold
                    color: TravikColor.textPrimary
                }
                Text {
                    width: parent.width
                    text: card.urgent ? "Don't let Travik down \u2014 review now!" : "Study one card to keep your streak."
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    font: TravikFont.label12Medium
                    color: TravikColor.textSecondary
                }
            }
        }
        KeyboardButton {
            id: close
            objectName: "dismissStreakAlert"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            padding: 6
            Accessible.name: "Dismiss streak alert"
            onClicked: card.dismissRequested()
            contentItem: SymbolIcon { name: "xmark"; size: 13; bold: true; color: TravikColor.textTertiary }
            background: Item {}
        }
    }
}
