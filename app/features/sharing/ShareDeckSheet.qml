// The share sheet (route "shareDeck"): a deck's share code as text and, when
// it fits, as a QR code; a switch for the review progress of an exported
// file; and the ".travik" export, handed on through a save dialog (the
// share button after an export opens it again). Close or Escape closes it.
// By keys: Tab goes round the sheet's controls (the overlay host's frame
// keeps it inside), the page scrolling to each, and the keyboard follows the
// export button to the share button that takes its place. The deck name,
// the code and the file name are shown as plain text.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell
import Travik.Features.Sharing

FocusScope {
    id: sheet

    required property AppServices services
    required property string deckId
    // The deck's name as the presenter shows it; optional.
    property string deckName: ""
    readonly property alias viewModel: model
    readonly property string shownName: deckName !== "" ? deckName : "this deck"
    signal closeRequested()

    objectName: "shareDeckSheet"
    implicitWidth: 560
    implicitHeight: 760
    Keys.onEscapePressed: closeRequested()

    ShareDeckViewModel {
        id: model
        services: sheet.services
        deckId: sheet.deckId
        deckName: sheet.deckName
    }
    Component.onCompleted: if (model.shareCode === "") model.generateShareCode()

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 56
        ScrollBar.vertical: TravikScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 20

            Text {
                objectName: "shareTitle"
                Layout.fillWidth: true
                Layout.rightMargin: 60
                text: "Share " + sheet.shownName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }

            // The code area: progress, error, QR block, nothing, or too large.
            ColumnLayout {
                objectName: "shareGenerating"
                visible: model.isGenerating
                Layout.fillWidth: true
                spacing: 10
                IndeterminateBar { Layout.fillWidth: true }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Generating share code..."
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
            ColumnLayout {
                objectName: "shareError"
                visible: !model.isGenerating && model.error !== ""
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "exclamationmark.circle.fill"
                    size: 32
                    color: TravikColor.danger
                }
                Text {
                    objectName: "shareErrorText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: model.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.danger
                }
            }
            ShareQrBlock {
                objectName: "shareQrBlock"
                visible: !model.isGenerating && model.error === "" && model.fitsInQR && model.shareCode !== ""
                Layout.fillWidth: true
                model: sheet.viewModel
            }
            Rectangle {
                objectName: "shareTooLarge"
                visible: !model.isGenerating && model.error === "" && !model.fitsInQR && model.shareCode !== ""
                Layout.fillWidth: true
                implicitHeight: tooLarge.implicitHeight + 48
                radius: TravikRadius.lg
                color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.1)
                border.width: 1
                border.color: Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.3)
                ColumnLayout {
                    id: tooLarge
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 14
                    SymbolIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "exclamationmark.triangle.fill"
                        size: 32
                        color: TravikColor.warning
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "This deck is too large for QR sharing"
                        wrapMode: Text.Wrap
                        font: TravikFont.bodySemibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Use file export below to share " + sheet.shownName
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                }
            }

            ShareOptions {
                Layout.fillWidth: true
                model: sheet.viewModel
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.lg
                Layout.rightMargin: TravikSpacing.lg
                spacing: 10
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TravikColor.surfaceFillStrong }
                Text { text: "or export as file"; font: TravikFont.footnote; color: TravikColor.textTertiary }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TravikColor.surfaceFillStrong }
            }

            // The file area: progress, the export button, or the saved file's button.
            ColumnLayout {
                visible: model.isExporting
                Layout.fillWidth: true
                spacing: TravikSpacing.sm
                Accessible.name: "Exporting deck file"
                IndeterminateBar { Layout.fillWidth: true }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Exporting..."
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
            CapsuleActionButton {
                id: exportButton
                objectName: "exportButton"
                visible: !model.isExporting && model.exportedFileUrl.toString() === ""
                Layout.fillWidth: true
                symbol: "arrow.down.doc"
                text: "Export .travik File"
                Accessible.name: "Export deck as .travik file"
                onClicked: {
                    sheet.savesWhenExported = true
                    sheet.keyboardOnExport = activeFocus
                    sheet.exportFocusReason = focusReason
                    model.exportFile()
                }
            }
            CapsuleActionButton {
                id: shareFileButton
                objectName: "shareFileButton"
                visible: !model.isExporting && model.exportedFileUrl.toString() !== ""
                Layout.fillWidth: true
                symbol: "square.and.arrow.up"
                fill: TravikColor.success
                text: "Share " + sheet.shownName + ".travik"
                onClicked: sheet.openSaveDialog()
            }
            // What the exported file holds, when the learner should know it (no cards).
            Text {
                objectName: "exportNotice"
                visible: !model.isExporting && model.exportNotice !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: model.exportNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
            // Where the last save went, or why it did not.
            Text {
                objectName: "saveResult"
                visible: !model.isSaving && (model.savedPath !== "" || model.saveError !== "")
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: model.saveError !== "" ? model.saveError : "Saved to " + model.savedPath
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: model.saveError !== "" ? TravikColor.danger : TravikColor.textSecondary
            }
            Item { implicitHeight: 8 }
        }
    }

    KeepFocusInView { flickable: scroller }

    KeyboardButton {
        id: closeButton
        objectName: "closeShareButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: TravikSpacing.lg
        implicitWidth: closeLabel.implicitWidth + 16
        implicitHeight: 28
        Accessible.name: "Close"
        onClicked: sheet.closeRequested()
        contentItem: Text {
            id: closeLabel
            text: "Close"
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
        background: Item {}
    }

    // The dialog opens in the home folder with the deck's name filled in.
    function openSaveDialog() {
        const file = model.suggestedSaveFile.toString()
        saveDialog.currentFolder = file.slice(0, file.lastIndexOf("/"))
        saveDialog.selectedFile = model.suggestedSaveFile
        saveDialog.open()
    }
    // One click on Export: the save dialog opens once the file is made.
    property bool savesWhenExported: false
    // The export button had the keyboard when pressed; hidden while the file
    // is made, it hands the keyboard to the button shown after (or back to
    // itself when the export fails).
    property bool keyboardOnExport: false
    property int exportFocusReason: Qt.OtherFocusReason
    Connections {
        target: model
        // An export ended: the file's button (or, when it failed, the export
        // button) shows again and takes the keyboard the export button had;
        // after Export the save dialog opens for the new file.
        function onIsExportingChanged() {
            if (model.isExporting) return
            const made = model.exportedFileUrl.toString() !== ""
            if (sheet.keyboardOnExport) (made ? shareFileButton : exportButton).forceActiveFocus(sheet.exportFocusReason)
            sheet.keyboardOnExport = false
            const saves = sheet.savesWhenExported && made
            sheet.savesWhenExported = false
            if (saves) sheet.openSaveDialog()
        }
    }

    // Hands the exported file on: saved where the learner chooses.
    TravikSaveDialog {
        id: saveDialog
        title: "Save the deck file"
        defaultSuffix: "travik"
        nameFilters: ["Travik deck (*.travik)"]
        onAccepted: model.saveExportAs(selectedFile)
    }
}
