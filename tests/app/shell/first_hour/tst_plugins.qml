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
        openPluginManager()
        waitFor("pluginsNoKeys")
        waitFor("pluginsNoBackend")
        shot("plugins-01-no-keys")
        closeWindow()
    }
}
