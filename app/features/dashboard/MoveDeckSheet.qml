// Moves one deck under another deck or to the top level. The candidates
// are the decks as the dashboard holds them, without the deck itself and
// what lies below it. The move's outcome comes back through `finish`: an
// empty text closes the sheet, anything else is shown here.
import QtQuick
import QtQuick.Controls
import Travik.UI

FocusScope {
    id: sheet

    required property var deck          // { id, name, displayName, parentId }
    required property var allDecks      // DashboardViewModel.allDecks
    property bool moving: false
    property string errorMessage: ""
    // Asks for the move; the owner answers with finish(error).
    signal moveRequested(string parentId)
    signal closeRequested()
    signal closed()

    implicitWidth: 480
    implicitHeight: 520
    objectName: "moveDeckSheet"
    Keys.onEscapePressed: closeRequested()

    function finish(error) {
        moving = false
        errorMessage = error
        if (error === "") closeRequested()
    }

    // The deck and its descendants cannot be its new parent.
    readonly property var candidates: {
        const below = new Set([deck.id])
        let grew = true
        while (grew) {
            grew = false
            for (const d of allDecks) {
                if (!below.has(d.id) && below.has(d.parentId)) { below.add(d.id); grew = true }
            }
        }
        const list = [{ id: "", displayName: "Top level", name: "" }]
        for (const d of allDecks) if (!below.has(d.id)) list.push(d)
        return list
    }

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: TravikSpacing.lg

        Text {
            width: parent.width
            text: "Move \u201c" + sheet.deck.displayName + "\u201d"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.title3Bold
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "moveError"
            visible: sheet.errorMessage !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.errorMessage
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.destructive
        }
        ListView {
            objectName: "moveTargets"
            width: parent.width
            height: parent.height - y - 56
            clip: true
            model: sheet.candidates
            // Each row shrinks and glows while pressed; nothing responds
            // while a move runs.
            delegate: TapPulse {
                id: targetPulse
                required property var modelData
                width: ListView.view ? ListView.view.width : 0
                height: target.implicitHeight
                enabled: !sheet.moving
                ItemDelegate {
                    id: target
                    readonly property var modelData: targetPulse.modelData
                    objectName: "moveTarget_" + (modelData.id === "" ? "top" : modelData.id)
                    anchors.fill: parent
                    enabled: modelData.id !== sheet.deck.parentId
                    onClicked: {
                        sheet.moving = true
                        sheet.errorMessage = ""
                        sheet.moveRequested(modelData.id)
                    }
                    contentItem: Text {
                        text: modelData.id === "" ? modelData.displayName : modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: TravikFont.body
                        color: parent.enabled ? TravikColor.textPrimary : TravikColor.textMuted
                    }
                    background: Rectangle { color: parent.hovered ? TravikColor.white8 : "transparent"; radius: TravikRadius.sm }
                }
            }
        }
        LiquidButton {
            anchors.right: parent.right
            text: "Cancel"
            onClicked: sheet.closeRequested()
        }
    }
}
