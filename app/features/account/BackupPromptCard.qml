import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

// "Back up your cards": invites a signed-out learner to sign in. It decides
// nothing about when it shows; "Sign in" and "Not now" are the caller's.
// The card casts the subtle shadow, shrinks and glows while pressed and
// tilts towards the pointer; its two buttons keep their clicks.
Item {
    id: root
    signal signIn()
    signal dismiss()

    objectName: "backupPromptCard"
    implicitHeight: row.implicitHeight + 32

    TiltOnHover {
        objectName: "backupPromptTilt"
        anchors.fill: parent
        TapPulse {
            objectName: "backupPromptPulse"
            anchors.fill: parent
            Rectangle {
                anchors.fill: parent
                radius: TravikRadius.xl
                color: Qt.rgba(TravikColor.surfaceFill.r, TravikColor.surfaceFill.g, TravikColor.surfaceFill.b, 0.55 * TravikColor.surfaceFill.a + 0.1)
                border.width: 1
                border.color: TravikColor.surfaceFillStrong
                ShadowStack { preset: "subtle"; radius: TravikRadius.xl }
            }
            RowLayout {
                id: row
                anchors.fill: parent
                anchors.margins: TravikSpacing.lg
                spacing: TravikSpacing.lg
                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.18)
                    SymbolIcon { anchors.centerIn: parent; name: "icloud.and.arrow.up"; size: 22; color: TravikColor.accent }
                }
                ColumnLayout {
                    spacing: TravikSpacing.xxs
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: "Back up your cards"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Sign in to back up decks, cards, and progress. Your reviews stay on this device."
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 3
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
                ColumnLayout {
                    spacing: TravikSpacing.xs
                    KeyboardButton {
                        objectName: "backupPromptSignIn"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: Math.max(70, signInLabel.implicitWidth + 16)
                        implicitHeight: 30
                        Accessible.name: "Sign in to back up your cards"
                        background: Rectangle { radius: 10; color: TravikColor.accent }
                        contentItem: Text {
                            id: signInLabel
                            text: "Sign in"
                            textFormat: Text.PlainText
                            font.family: TravikFont.footnote.family
                            font.pixelSize: TravikFont.footnote.pixelSize
                            font.weight: Font.DemiBold
                            color: "black"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.signIn()
                    }
                    KeyboardButton {
                        objectName: "backupPromptNotNow"
                        Layout.alignment: Qt.AlignHCenter
                        implicitHeight: 44
                        Accessible.name: "Dismiss backup prompt"
                        contentItem: Text {
                            text: "Not now"
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.textTertiary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.dismiss()
                    }
                }
            }
        }
    }
}
