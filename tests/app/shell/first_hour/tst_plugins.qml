import QtQuick
import QtQuick.Controls
import QtTest

// A new user finds the plugin manager from Settings: with no publisher keys
// and no backend it says which is missing and that installed plugins can
// still be managed, and lists none.
WholeAppWalk {
    id: walk
    name: "Plugins"

    function test_plugins() {
        openFreshWindow()
        passFirstRun()
        click("tabButton_settings")
        const scroller = waitFor("settingsScroll")
        function scrollTo(item) {
            scroller.contentY = Math.max(0, Math.min(item.mapToItem(scroller.contentItem, 0, 0).y - 40,
                                                     scroller.contentHeight - scroller.height))
            wait(50)
        }
        const header = waitFor("section:Diagnostics")
        scrollTo(header)
        mouseClick(header)
        const row = waitFor("row:Plugins")
        tryVerify(function() { return row.height > 0 }, slow)
        wait(400)  // the section opens
        scrollTo(row)
        click("row:Plugins")
        waitFor("pluginsView")
        waitFor("pluginsNoKeys")
        waitFor("pluginsNoBackend")
        shot("plugins-01-no-keys")
        closeWindow()
    }
}
