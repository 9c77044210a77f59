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
        const header = waitFor("section:Diagnostics")
        scroller.contentY = Math.max(0, Math.min(header.mapToItem(scroller.contentItem, 0, 0).y - 40,
                                                 scroller.contentHeight - scroller.height))
        wait(50)
        mouseClick(header)
        click("row:Plugins")
        waitFor("pluginsView")
        waitFor("pluginsNoKeys")
        waitFor("pluginsNoBackend")
        shot("plugins-01-no-keys")
        closeWindow()
    }
}
