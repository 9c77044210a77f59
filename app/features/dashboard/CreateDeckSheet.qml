// The sheet that names a new deck (or folder: `kind`). The name may be
// anything but empty; the view model reports what the core says. The sheet
// closes once the create is handed over, whatever its outcome: a failure
// shows on the dashboard afterwards. Return in the name field creates the
// deck, as Create Deck does.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Dashboard

FocusScope {
    id: sheet

    required property DashboardViewModel viewModel
    property string kind: "deck"
    property bool creating: false
    signal closeRequested()
    signal closed()

    implicitWidth: 520
    implicitHeight: body.implicitHeight + 48
    objectName: "createDeckSheet"
    Keys.onEscapePressed: cancel()

    function cancel() {
        nameField.text = ""
        descriptionField.text = ""
        closeRequested()
    }
    function create() {
        if (creating || nameField.text === "") return
        creating = true
        viewModel.createDeck(nameField.text, descriptionField.text)
        nameField.text = ""
        descriptionField.text = ""
        closeRequested()
        creating = false
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: TravikSpacing.xl
        spacing: TravikSpacing.xl

        Item {
            width: parent.width
            height: titleText.implicitHeight
            Text {
                id: titleText
                anchors.centerIn: parent
                text: "New Deck"
                font: TravikFont.title3Bold
                color: TravikColor.textPrimary
            }
            KeyboardButton {
                objectName: "createCancel"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                onClicked: sheet.cancel()
                contentItem: Text { text: "Cancel"; font: TravikFont.body; color: TravikColor.textSecondary }
                background: Item {}
            }
        }

        Column {
            width: parent.width
            spacing: TravikSpacing.sm
            Text { text: "Name"; font: TravikFont.footnote; color: TravikColor.textSecondary }
            TravikTextField {
                id: nameField
                objectName: "deckNameField"
                width: parent.width
                placeholderText: "Deck name"
                focus: true
                onAccepted: sheet.create()
            }
            Row {
                objectName: "nameRequired"
                visible: nameField.text === ""
                spacing: TravikSpacing.xs
                SymbolIcon { anchors.verticalCenter: parent.verticalCenter; name: "exclamationmark.circle.fill"; size: 12; color: TravikColor.warning }
                Text { text: "Deck name required"; font: TravikFont.footnote; color: TravikColor.warning }
            }
        }

        Column {
            width: parent.width
            spacing: TravikSpacing.sm
            Text { text: "Description"; font: TravikFont.footnote; color: TravikColor.textSecondary }
            TravikTextField {
                id: descriptionField
                objectName: "deckDescriptionField"
                width: parent.width
                placeholderText: "Optional description"
            }
        }

        LiquidButton {
            objectName: "createDeckButton"
            width: parent.width
            text: sheet.creating ? "" : "Create Deck"
            enabled: nameField.text !== "" && !sheet.creating
            opacity: nameField.text === "" ? 0.5 : 1.0
            Accessible.description: nameField.text === "" ? "Disabled until deck name is entered" : ""
            onClicked: sheet.create()
        }
    }
}
