// The import sheet (route "importShare"): the import screen in a sheet,
// then the report of an Anki import. Opened with a file (`filePath`, e.g.
// a deck file opened with Travik) it switches to the file tab and imports
// that file at once, waiting up to about 5 s for the library to open;
// `fileName` is the name the learner knows the file by. When the sheet is
// done with the file it emits fileReleased(filePath). It cannot be closed
// while an import runs.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.Sharing
import Travik.Shell

FocusScope {
    id: sheet

    required property AppServices services
    property string filePath: ""
    property string fileName: ""
    // The presenting screen's TabHost, for "Open Deck" and "Start
    // reviewing"; optional.
    property var navigation: null
    readonly property bool importing: model.isImporting
    readonly property alias viewModel: model
    property bool released: false
    signal closeRequested()
    // The sheet went (the overlay host calls this).
    signal closed()
    signal fileReleased(string path)
    signal finished()

    objectName: "importShareSheet"
    implicitWidth: 640
    implicitHeight: model.showDiffReport ? 720 : Math.max(520, importView.implicitHeight + 40)

    // The file is let go once, never while an import reads it.
    function release() {
        if (released || filePath === "" || model.isImporting) return
        released = true
        fileReleased(filePath)
    }
    function closeWhenIdle() { if (!importing) closeRequested() }

    onClosed: {
        release()
        finished()
    }
    Keys.onEscapePressed: closeWhenIdle()

    ImportShareViewModel {
        id: model
        services: sheet.services
        onIsImportingChanged: if (!isImporting && autoImport.started) sheet.release()
    }

    // The file handed to the sheet, imported once the library is open.
    Timer {
        id: autoImport
        property int waited: 0
        property bool started: false
        interval: 100
        repeat: true
        onTriggered: {
            waited += 1
            if (!model.libraryReady() && waited < 50) return
            stop()
            started = true
            model.importLocalFile(sheet.filePath, sheet.fileName)
        }
    }
    Component.onCompleted: {
        if (filePath === "") return
        importView.selectedTab = 1
        if (model.libraryReady()) {
            autoImport.started = true
            model.importLocalFile(filePath, fileName)
        } else {
            autoImport.start()
        }
    }

    ImportShareView {
        id: importView
        anchors.fill: parent
        visible: !model.showDiffReport
        viewModel: model
        onOpenDeckRequested: function(deckId) {
            if (sheet.navigation) sheet.navigation.push("deckDetail", { deckId: deckId })
            sheet.closeWhenIdle()
        }
    }

    Loader {
        anchors.fill: parent
        active: model.showDiffReport && model.diffReport !== null
        sourceComponent: ImportReportView {
            report: model.diffReport
            studyAvailable: sheet.navigation !== null
            // A sheet opened with a file is done with it; one opened to pick
            // files goes back to its empty form for the next.
            onDismissed: {
                model.reset()
                if (sheet.filePath !== "") sheet.closeRequested()
            }
            onStudyRequested: function(deckId) {
                sheet.navigation.push("review", { deckId: deckId })
                model.reset()
                sheet.closeRequested()
            }
        }
    }

    KeyboardButton {
        objectName: "closeImportButton"
        visible: !model.showDiffReport
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: TravikSpacing.lg
        width: 28
        height: 28
        enabled: !sheet.importing
        opacity: enabled ? 1 : 0.4
        Accessible.name: "Close import"
        onClicked: sheet.closeWhenIdle()
        contentItem: SymbolIcon { name: "xmark.circle.fill"; size: 22; color: TravikColor.textTertiary }
        background: Item {}
    }
}
