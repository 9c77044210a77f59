import QtQuick
import QtQuick.Controls
import QtTest

// A new user's first deck comes from another program: the empty
// dashboard's "Import Anki deck", a file chosen, the report's "Start
// reviewing", and the session studied with the keyboard alone. The
// keyboard belongs to the session once it shows, not to the button that
// began the import (space would open the file dialog again). A whole Anki
// collection (.colpkg) chosen in the dashboard's picker comes in as an Anki
// package, with its report.
WholeAppWalk {
    name: "ImportKeys"

    function test_import_from_the_empty_dashboard_then_study_by_keys() {
        openFreshWindow()
        passFirstRun()
        const empty = waitFor("dashboardEmpty")
        openFileDialogAndCancel(null, "importAnkiDeckButton", "01-import-dialog")
        verify(find("dashboardEmpty") === empty)

        // The file the dialog would have given, opened as the file manager does.
        firstHour.app.openUrl("file://" + firstHour.fixture("anki/update1.apkg"))
        const sheet = waitFor("importShareSheet")
        const start = waitFor("reportDoneButton", sheet)
        tryCompare(start, "text", "Start reviewing")
        compare(waitFor("reportTotal", sheet).text, "1 card")
        shot("02-import-report")
        click("reportDoneButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow, "the report stays open")

        const view = waitFor("reviewSessionView")
        tryVerify(function() { return focusWithin(view) }, slow, "the session does not take the keyboard")
        studyByKeys(1, "03-study")
        tryVerify(function() { return fileDialogShown() === null }, slow)
    }

    function test_a_whole_collection_from_the_dashboard_picker() {
        openFreshWindow()
        passFirstRun()
        waitFor("dashboardEmpty")
        click("importAnkiDeckButton")
        chooseInFileDialog(firstHour.fixture("anki/RandomReviews-21.colpkg"))
        const sheet = waitFor("importShareSheet")
        const total = waitFor("reportTotal", sheet)
        tryCompare(total, "text", "25 cards", slow)
        compare(find("importErrorBanner", sheet), null)
        shot("04-collection-report")
        click("reportDoneButton", sheet)
        tryVerify(function() { return find("importShareSheet") === null }, slow, "the report stays open")
        const view = waitFor("reviewSessionView")
        tryVerify(function() { return !view.viewModel.isLoading }, slow)
        closeWindow()
    }

    // Types `path` into the open file dialog's path field (Ctrl+L shows
    // it) and accepts it with Return, as a learner who knows where the file is.
    function chooseInFileDialog(path) {
        let dialog = null
        tryVerify(function() { dialog = fileDialogShown(); return dialog !== null }, slow, "no file dialog opens")
        const bar = typed(dialog, "FolderBreadcrumbBar")
        keyClick(Qt.Key_L, Qt.ControlModifier)
        tryVerify(function() { return bar.textField.visible && bar.textField.activeFocus }, slow, "no path field")
        bar.textField.selectAll()
        type(path)
        keyClick(Qt.Key_Return)
        tryVerify(function() { return fileDialogShown() === null }, slow, "the file dialog does not take the path")
    }
}

