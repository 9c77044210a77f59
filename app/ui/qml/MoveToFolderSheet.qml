// The sheet that moves one deck within the deck tree: the top level of the
// collection, or any deck outside the moved deck's own subtree, listed as
// an indented tree (its owner's view model gives the rows). A choice asks
// the owner for the move through moveRequested; the sheet waits for the
// owner's finish(error), then closes on success or shows the failure and
// stays. Nothing responds during a move. Opened through the overlay host
// (closeRequested closes it).
import QtQuick
import QtQuick.Controls

FocusScope {
    id: sheet

    required property string deckName  // the display name of the deck to move
    required property var rows         // { id, title, depth, isCurrent }, the top level ("" id) first
    property bool moving: false
    property string errorMessage: ""
    // Asks for the move to `parentId` ("" for the top level); the owner
    // answers with finish(error).
    signal moveRequested(string parentId)
    signal closeRequested()
    signal closed()

    objectName: "moveToFolderSheet"
    implicitWidth: 520
    implicitHeight: 560
    focus: true

    Keys.onEscapePressed: if (!moving) closeRequested()

    function move(parentId) {
        if (moving) return
        moving = true
        errorMessage = ""
        moveRequested(parentId)
    }

    // The owner's answer: "" when the deck moved, else the failure to show.
    function finish(error) {
        moving = false
        if (error === "") closeRequested()
        else errorMessage = error
    }

    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56
        Text {
            anchors.centerIn: parent
            text: "Move to Folder"
            textFormat: Text.PlainText
            font: TravikFont.title3Bold
            color: TravikColor.textPrimary
        }
        KeyboardButton {
            objectName: "moveClose"
            anchors.right: parent.right
            anchors.rightMargin: TravikSpacing.lg
            anchors.verticalCenter: parent.verticalCenter
            enabled: !sheet.moving
            opacity: enabled ? 1 : 0.4
            Accessible.name: "Close"
            onClicked: sheet.closeRequested()
            contentItem: Text {
                text: "Close"
                textFormat: Text.PlainText
                font: TravikFont.bodySemibold
                color: TravikColor.textSecondary
            }
        }
    }

    Flickable {
        id: list
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentHeight: content.implicitHeight + 32
        clip: true
        enabled: !sheet.moving
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        Column {
            id: content
            x: 16
            width: list.width - 32
            spacing: TravikSpacing.xs

            Text {
                objectName: "moveInstruction"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                topPadding: TravikSpacing.sm
                bottomPadding: TravikSpacing.sm
                text: "Choose where to move \"" + sheet.deckName + "\""
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }

            Item {
                objectName: "moveError"
                visible: sheet.errorMessage !== ""
                width: parent.width
                height: visible ? banner.implicitHeight + 16 : 0
                GlassPanel { anchors.fill: parent; tier: "light" }
                Row {
                    id: banner
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: TravikSpacing.sm
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "exclamationmark.triangle"
                        size: 14
                        color: TravikColor.warning
                    }
                    Text {
                        objectName: "moveErrorText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: content.width - 16 - 8 - 14 - 8 - 32 - 8
                        wrapMode: Text.Wrap
                        text: sheet.errorMessage
                        textFormat: Text.PlainText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                    KeyboardButton {
                        objectName: "moveErrorDismiss"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 32
                        height: 32
                        Accessible.name: "Dismiss"
                        onClicked: sheet.errorMessage = ""
                        contentItem: SymbolIcon { name: "xmark"; size: 12; color: TravikColor.textTertiary }
                    }
                }
            }

            Repeater {
                model: sheet.rows
                // Each row shrinks and glows while pressed; nothing responds
                // while a move runs (the list is disabled).
                delegate: TapPulse {
                    id: rowPulse
                    required property var modelData
                    objectName: "movePulse_" + (modelData.id === "" ? "top" : modelData.id)
                    width: parent ? parent.width : 0  // the list column
                    height: 44
                    AbstractButton {
                        id: destination
                        readonly property var modelData: rowPulse.modelData
                        readonly property bool topLevel: modelData.id === ""
                        objectName: "moveRow_" + (topLevel ? "top" : modelData.id)
                        anchors.fill: parent
                        hoverEnabled: true
                        Accessible.name: modelData.isCurrent ? modelData.title + ", current location"
                                                             : "Move to " + modelData.title
                        onClicked: sheet.move(modelData.id)
                        background: Item {
                            GlassPanel { anchors.fill: parent; tier: "light" }
                            Rectangle {
                                anchors.fill: parent
                                radius: TravikRadius.xl
                                color: destination.hovered ? TravikColor.violet8 : "transparent"
                            }
                        }
                        contentItem: Row {
                            leftPadding: 16 + destination.modelData.depth * 20
                            spacing: TravikSpacing.sm
                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: destination.topLevel ? "square.stack" : "rectangle.stack.fill"
                                size: 14
                                color: TravikColor.textTertiary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: destination.width - 16 - destination.modelData.depth * 20 - 14 - 8 - 40
                                text: destination.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: TravikFont.calloutMedium
                                color: TravikColor.textPrimary
                            }
                            SymbolIcon {
                                objectName: "currentMark"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: destination.modelData.isCurrent
                                name: "checkmark"
                                size: 13
                                color: TravikColor.accent
                            }
                        }
                    }
                }
            }
        }
    }

    BusyIndicator {
        objectName: "moveSpinner"
        anchors.centerIn: list
        running: sheet.moving
        visible: running
    }
}
