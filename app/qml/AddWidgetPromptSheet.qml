import QtQuick
import QtQuick.Controls
import Travik.UI

// Invites a learner on a streak to put the Travik widget on the desktop:
// the mascot, a title, a short pitch and the steps, then "I'll try it"
// (closes) or "Don't show again" (closes for good).
FocusScope {
    id: sheet
    required property var app
    signal closeRequested()

    objectName: "addWidgetPrompt"
    implicitWidth: 480
    implicitHeight: 540
    focus: true
    Keys.onEscapePressed: closeRequested()

    Rectangle {
        anchors.fill: parent
        color: TravikColor.backgroundIndigo
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        contentHeight: content.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: content
            width: scroller.width
            spacing: TravikSpacing.xl
            topPadding: TravikSpacing.xxl

            MascotSlot {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 140
                height: 140
                size: 120
                mood: "happy"
                showMoodOverlay: false
            }

            Column {
                x: 32
                width: parent.width - 64
                spacing: TravikSpacing.sm
                Text {
                    width: parent.width
                    text: "Take me with you."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: TravikFont.largeTitleRounded
                    color: TravikColor.textPrimary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 480)
                    text: "Pin me to your desktop so your due cards and streak are always one glance away."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }

            Column {
                id: steps
                objectName: "addWidgetSteps"
                x: 24
                width: parent.width - 48
                spacing: TravikSpacing.lg
                Repeater {
                    model: sheet.app.addWidgetPromptSteps()
                    Item {
                        id: step
                        required property int index
                        required property string modelData
                        // Not the parent's: a delegate is made before it is placed.
                        width: steps.width
                        height: row.height
                        StaggerItem {
                            width: step.width
                            height: row.height
                            index: step.index
                            delay: 0.05
                            Row {
                                id: row
                                width: step.width
                                spacing: TravikSpacing.lg
                                Rectangle {
                                    width: 24
                                    height: 24
                                    radius: TravikRadius.md
                                    color: TravikColor.accent12
                                    Text {
                                        anchors.centerIn: parent
                                        text: String(step.index + 1)
                                        textFormat: Text.PlainText
                                        font.family: TravikFont.body.family
                                        font.pixelSize: TravikFont.body.pixelSize
                                        font.bold: true
                                        color: TravikColor.accent
                                    }
                                }
                                Text {
                                    width: row.width - 40
                                    text: step.modelData
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: TravikFont.body
                                    color: TravikColor.textPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: buttons.height + 32
        color: TravikColor.backgroundIndigo
        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.2)
        }
        Column {
            id: buttons
            x: 24
            y: 16
            width: parent.width - 48
            spacing: TravikSpacing.sm
            LiquidButton {
                objectName: "addWidgetTry"
                anchors.horizontalCenter: parent.horizontalCenter
                variant: "primary"
                text: "I'll try it"
                onClicked: sheet.closeRequested()
            }
            Button {
                objectName: "addWidgetNever"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                contentItem: Text {
                    text: "Don't show again"
                    textFormat: Text.PlainText
                    font.family: TravikFont.footnote.family
                    font.pixelSize: TravikFont.footnote.pixelSize
                    font.underline: true
                    color: TravikColor.textTertiary
                }
                background: Item {}
                onClicked: {
                    sheet.app.declineAddWidgetPrompt()
                    sheet.closeRequested()
                }
            }
        }
    }
}
