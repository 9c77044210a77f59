// The import sheet for a deck file opened with Travik: imports the file
// as soon as it opens, shows that it is working, then what was imported or
// why not. It cannot be closed while the import runs.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Shell

FocusScope {
    id: sheet

    required property AppServices services
    required property string filePath
    property string fileName: ""
    readonly property bool importing: model.phase === "importing"
    signal closeRequested()
    // The sheet went (the overlay host calls this).
    signal closed()
    signal fileReleased(string path)
    signal finished()

    implicitWidth: 520
    implicitHeight: 560
    objectName: "importSheet"

    onClosed: {
        model.close()
        finished()
    }
    Keys.onEscapePressed: if (!importing) closeRequested()

    DeckImportSheetViewModel {
        id: model
        services: sheet.services
        filePath: sheet.filePath
        fileName: sheet.fileName
        onFileReleased: function(path) { sheet.fileReleased(path) }
    }
    Component.onCompleted: model.start()

    AbstractButton {
        objectName: "closeImportButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        width: 28
        height: 28
        enabled: !sheet.importing
        opacity: enabled ? 1 : 0.4
        Accessible.name: "Close import"
        onClicked: sheet.closeRequested()
        contentItem: SymbolIcon { name: "xmark.circle.fill"; size: 22; color: TravikColor.textTertiary }
        background: Item {}
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 96
        spacing: 18

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: model.phase === "done" ? "checkmark.circle.fill"
                : model.phase === "failed" ? "exclamationmark.triangle.fill" : "square.and.arrow.down"
            size: 40
            color: model.phase === "failed" ? TravikColor.danger
                 : model.phase === "done" ? TravikColor.success : TravikColor.accent
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.phase === "done" ? "Import complete"
                : model.phase === "failed" ? "Import failed" : "Importing deck"
            textFormat: Text.PlainText
            font: TravikFont.title3Bold
            color: TravikColor.textPrimary
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.fileName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: TravikFont.body
            color: TravikColor.textSecondary
        }

        IndeterminateBar {
            objectName: "importProgress"
            width: parent.width
            visible: sheet.importing
        }

        Text {
            objectName: "importOutcome"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: text !== ""
            text: model.phase === "done" ? model.summary : model.phase === "failed" ? model.error : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: model.phase === "failed" ? TravikColor.danger : TravikColor.textPrimary
        }

        LiquidButton {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: !sheet.importing
            text: "Done"
            variant: "primary"
            onClicked: sheet.closeRequested()
        }
    }
}
