import QtQuick
import QtQuick.Controls
import QtTest

// A new user's first deck comes from another program: the empty
// dashboard's "Import Anki deck", a file chosen, the report's "Start
// reviewing", and the session studied with the keyboard alone. The
// keyboard belongs to the session once it shows, not to the button that
// began the import (space would open the file dialog again).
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
}
