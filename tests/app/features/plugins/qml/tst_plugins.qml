import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Plugins

// The plugin manager over a real store and a local catalog: the review
// plugin installed, loaded with its fingerprint and capabilities, switched
// off and on, settings the core refuses (bad JSON, a key outside the schema
// its signed manifest declares) shown with the core's text, uninstalled
// with its artifact; the hostile entries refused or shown
// as text, nothing stored; a 5 MiB or non-JSON catalog refused.
Item {
    id: root
    width: 1000
    height: 900
    // The window's own backdrop, so that shots show the view as the app does.
    Rectangle { anchors.fill: parent; color: TravikColor.deepNavy }

TestCase {
    id: test
    name: "PluginsView"
    when: windowShown

    Component {
        id: viewComponent
        PluginsView {
            width: 1000
            height: 900
            viewModel: PluginsViewModel { services: testServices }
        }
    }
    Component {
        id: offlineComponent
        PluginsView {
            width: 1000
            height: 900
            viewModel: PluginsViewModel { services: offlineServices }
        }
    }

    function find(item, name) {
        const child = findChild(item, name)
        return child !== null && child.visible ? child : null
    }
    function waitFor(view, name) {
        tryVerify(function() { return find(view, name) !== null }, 20000, name)
        return find(view, name)
    }
    function entryState(vm, sku) {
        for (const e of vm.availableToInstall) if (e.sku === sku) return e.state
        return ""
    }
    function pluginOf(vm, id) {
        for (const p of vm.plugins) if (p.id === id) return p
        return null
    }
    // The catalog's rows are laid out a frame after they are made; a click
    // before that lands on whichever row is drawn on top.
    // Saves the view at the window's size and at 800x600 when a shot
    // folder is given.
    function shot(view, name) {
        if (shotDir === "") return
        for (const size of [[1000, 900], [800, 600]]) {
            view.width = size[0]
            view.height = size[1]
            waitForRendering(view)
            grabImage(view).save(shotDir + "/" + name + "-" + size[0] + "x" + size[1] + ".png")
        }
        view.width = 1000
        view.height = 900
    }
    function laidOut(item) {
        for (let node = item; node; node = node.parent)
            if (isPolishScheduled(node)) return false
        return true
    }
    function install(view, sku) {
        const button = waitFor(view, "catalogInstall_" + sku)
        tryVerify(function() { return laidOut(button) }, 20000, sku + " is never laid out")
        mouseClick(button)
        tryVerify(function() { return view.viewModel.installingSku === "" }, 20000)
    }

    function test_a_hostile_entries_are_refused_and_store_nothing() {
        catalog.offer("good")
        const view = createTemporaryObject(viewComponent, root)
        tryVerify(function() { return view.viewModel.availableToInstall.length > 0 }, 20000)
        // The "../" entry never made it into the catalog.
        compare(entryState(view.viewModel, "com.example.escape"), "")
        // A name of markup is only text.
        const title = waitFor(view, "catalogTitle_com.example.markup2")
        compare(title.textFormat, Text.PlainText)
        verify(title.text.indexOf("<img src=x onerror=alert(1)>") === 0)

        const cases = [
            { sku: "com.example.digest", text: "digest" },
            { sku: "com.example.markup", text: "Invalid input: plugin failed verification" },
            { sku: "com.example.huge", text: "Download failed" },
        ]
        for (const c of cases) {
            install(view, c.sku)
            verify(view.viewModel.installError.indexOf(c.text) >= 0, c.sku + ": " + view.viewModel.installError)
            compare(catalog.storedPlugins(), 0, c.sku)
            compare(catalog.artifactFiles(), 0, c.sku)
        }
    }

    function test_b_install_switch_settings_uninstall() {
        catalog.offer("good")
        const view = createTemporaryObject(viewComponent, root)
        const vm = view.viewModel
        tryVerify(function() { return entryState(vm, "com.example.review") === "install" }, 20000)
        shot(view, "plugins-02-catalog")
        install(view, "com.example.review")
        compare(vm.installError, "")
        tryVerify(function() { return pluginOf(vm, "com.example.review") !== null }, 20000)
        const plugin = pluginOf(vm, "com.example.review")
        compare(plugin.status, "Loaded")
        verify(plugin.signature.indexOf("Signed, key fingerprint ") === 0, plugin.signature)
        compare(plugin.capabilities, ["Reads your cards", "Changes scheduling"])
        tryCompare(waitFor(view, "pluginStatus_com.example.review"), "text", "Loaded")
        compare(entryState(vm, "com.example.review"), "installed")
        compare(catalog.storedPlugins(), 1)
        compare(catalog.artifactFiles(), 1)

        const toggle = waitFor(view, "pluginSwitch_com.example.review")
        mouseClick(toggle)
        tryVerify(function() { return !pluginOf(vm, "com.example.review").enabled }, 20000)
        compare(pluginOf(vm, "com.example.review").status, "Switched off")
        mouseClick(waitFor(view, "pluginSwitch_com.example.review"))
        tryVerify(function() { return pluginOf(vm, "com.example.review").status === "Loaded" }, 20000)

        // Settings the core refuses show its own text and change nothing.
        const before = pluginOf(vm, "com.example.review").settings
        vm.saveSettings("com.example.review", "{not json")
        tryVerify(function() { return vm.actionError !== "" }, 20000)
        verify(vm.actionError.indexOf("Invalid input: Invalid settings JSON: ") === 0, vm.actionError)
        compare(pluginOf(vm, "com.example.review").settings, before)

        // The schema the plugin's signed manifest declares ("deck" only)
        // guards what is typed into its settings editor.
        const settingsCases = [
            { text: '{"colour":"red"}', shown: "Invalid input: settings key 'colour' is not declared in the plugin's settings_schema", stored: before },
            { text: '{"deck":"Spanish","zoom":2}', shown: "Invalid input: settings key 'zoom' is not declared in the plugin's settings_schema", stored: before },
            { text: '{"deck":"Spanish"}', shown: "", stored: '{"deck":"Spanish"}' },
        ]
        for (const c of settingsCases) {
            const editor = waitFor(view, "pluginSettings_com.example.review")
            editor.text = c.text
            const save = waitFor(view, "pluginSaveSettings_com.example.review")
            tryVerify(function() { return laidOut(save) }, 20000)
            mouseClick(save)
            tryVerify(function() { return vm.actionError === c.shown
                                          && pluginOf(vm, "com.example.review").settings === c.stored }, 20000,
                      c.text + " -> " + vm.actionError)
            if (c.shown !== "") compare(waitFor(view, "pluginsActionError").text, c.shown)
        }

        // An artifact damaged on disk: at the next load the plugin says why
        // it did not load, and can still be uninstalled.
        verify(catalog.damageArtifacts())
        vm.load()
        tryVerify(function() { return pluginOf(vm, "com.example.review").status.indexOf("Load failed: ") === 0 }, 20000)
        tryVerify(function() { return waitFor(view, "pluginStatus_com.example.review").text.indexOf("Load failed: ") === 0 }, 20000)
        shot(view, "plugins-03-load-failed")

        vm.uninstall("com.example.review")
        tryVerify(function() { return vm.plugins.length === 0 }, 20000)
        compare(catalog.storedPlugins(), 0)
        compare(catalog.artifactFiles(), 0)
    }

    function test_c_unreadable_catalogs() {
        const cases = [{ kind: "huge" }, { kind: "notjson" }]
        for (const c of cases) {
            catalog.offer(c.kind)
            const view = createTemporaryObject(viewComponent, root)
            tryVerify(function() { return view.viewModel.catalogError !== "" }, 20000, c.kind)
            compare(view.viewModel.availableToInstall.length, 0)
            verify(waitFor(view, "pluginsCatalogError").visible)
        }
        catalog.offer("good")
    }

    function test_d_without_store_or_backend() {
        const view = createTemporaryObject(offlineComponent, root)
        waitFor(view, "pluginsNoBackend")
        compare(view.viewModel.hasBackend, false)
    }
}
}
