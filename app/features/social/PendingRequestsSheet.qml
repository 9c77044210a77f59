import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Social

// The friend requests addressed to the user, newest first, each with
// Accept and Decline, in a list that scrolls (and follows the keyboard) when
// they are more than the sheet holds; "All clear" when there are none.
FocusScope {
    id: sheet
    required property FriendGraphViewModel graph
    signal closeRequested()

    objectName: "pendingRequestsSheet"
    implicitWidth: 480
    implicitHeight: 480
    focus: true
    Keys.onEscapePressed: closeRequested()
    Component.onCompleted: graph.refresh()

    SheetHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Friend Requests"
        onCloseClicked: sheet.closeRequested()
    }

    Flickable {
        id: list
        objectName: "pendingRequestsList"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentHeight: rows.implicitHeight + 2 * TravikSpacing.xl
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        Column {
            id: rows
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: TravikSpacing.xl }
            spacing: TravikSpacing.md

            Banner {
                width: parent.width
                text: sheet.graph.bannerMessage
                onDismissed: sheet.graph.clearBanner()
            }

            Column {
                width: parent.width
                visible: sheet.graph.incomingRequests.length === 0
                spacing: TravikSpacing.xs
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "All clear"
                    textFormat: Text.PlainText
                    font: TravikFont.title3Bold
                    color: TravikColor.textPrimary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No pending friend requests right now."
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
            }

            Repeater {
                model: sheet.graph.incomingRequests
                GlassPanel {
                    id: request
                    required property var modelData
                    tier: "light"
                    // A row on its way out (the list reloaded, the sheet closing) has no parent.
                    width: parent ? parent.width : 0
                    height: 64
                    Row {
                        anchors.left: parent.left
                        anchors.leftMargin: TravikSpacing.md
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: TravikSpacing.md
                        GeneratedAvatar { handle: request.modelData.fromHandle }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                text: "@" + request.modelData.fromHandle
                                textFormat: Text.PlainText
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                            }
                            Text {
                                visible: !!request.modelData.fromDisplayName
                                text: request.modelData.fromDisplayName || ""
                                textFormat: Text.PlainText
                                font: TravikFont.footnote
                                color: TravikColor.textSecondary
                            }
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: TravikSpacing.md
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: TravikSpacing.sm
                        GlassButton {
                            objectName: "accept_" + request.modelData.fromHandle
                            text: "Accept"
                            color: TravikColor.success
                            enabled: !sheet.graph.isBusy
                            Accessible.name: "Accept request from @" + request.modelData.fromHandle
                            onClicked: sheet.graph.respond(request.modelData.id, "accept")
                        }
                        GlassButton {
                            objectName: "decline_" + request.modelData.fromHandle
                            text: "Decline"
                            color: TravikColor.slate
                            enabled: !sheet.graph.isBusy
                            Accessible.name: "Decline request from @" + request.modelData.fromHandle
                            onClicked: sheet.graph.respond(request.modelData.id, "decline")
                        }
                    }
                }
            }
        }
    }
    KeepFocusInView { flickable: list }
}
