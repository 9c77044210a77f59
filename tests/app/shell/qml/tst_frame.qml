// The frame the feature screens live in: tab hosts, per-tab navigation,
// the overlay host and the published layout tier.
import QtQuick
import QtQuick.Window
import QtTest
import Travik.UI
import "qrc:/travik/shell"

TestCase {
    id: testCase
    name: "Frame"
    visible: true
    when: windowShown
    width: 1000
    height: 700

    Component {
        id: harness
        Item {
            width: 1000
            height: 700
            property alias navigation: navigation
            property alias overlays: overlays
            AppNavigation {
                id: navigation
                anchors.fill: parent
                app: travikApp
                overlays: overlays
                focus: true
            }
            OverlayHost {
                id: overlays
                anchors.fill: parent
                z: 800
                toast: travikApp.appState.activeToast
            }
        }
    }

    // A screen that pushes another as soon as it has its navigation, as
    // the Decks tab does with a deck link that waited for it.
    Component {
        id: screenPushingOnArrival
        Item {
            property var services: null
            property var navigation: null
            onNavigationChanged: if (navigation) navigation.pushComponent(pushedScreen, {})
        }
    }
    Component {
        id: pushedScreen
        Item { objectName: "pushedOnArrival"; property var services: null }
    }

    property var state: travikApp.appState

    function shell() {
        state.isLoading = false
        state.error = ""
        state.selectTab("dashboard")
        const h = createTemporaryObject(harness, testCase)
        h.navigation.forceActiveFocus()
        // The first tab host is built once the shell has laid out, which
        // takes a while on a busy machine: look for it until it is there.
        tryVerify(function() {
            const workspace = findChild(h, "workspace")
            return workspace !== null && workspace.currentHost !== null
        }, 30000, "the shell built no tab host")
        return h
    }

    // Shortcuts fire only in the active window; a test that opened the main
    // window hands the keyboard back.
    function init() {
        const own = testCase.Window.window
        own.requestActivate()
        tryVerify(function() { return own.active })
    }

    function cleanup() {
        TravikLayout.dynamicTypeSize = 3  // large, the default
        state.selectTab("dashboard")
    }

    function test_a_leaving_tab_keeps_its_own_screen() {
        const h = shell()
        const workspace = findChild(h, "workspace")
        const leaving = workspace.currentHost
        const leavingScreen = leaving.currentScreen
        verify(leavingScreen !== null)

        state.selectedTab = "shop"
        verify(workspace.currentHost !== leaving)
        compare(workspace.currentHost.tab, "shop")
        // While it slides out, the leaving host still shows Decks.
        compare(leaving.tab, "dashboard")
        compare(leaving.currentScreen, leavingScreen)
        verify(leavingScreen.visible)
        let shopHosts = 0
        const hosts = workspace.currentHost.parent.children
        for (let i = 0; i < hosts.length; ++i) if (hosts[i].tab === "shop") ++shopHosts
        compare(shopHosts, 1)
    }

    function test_a_dialog_in_a_tab_blocks_the_bar_and_its_shortcuts() {
        const h = shell()
        const host = findChild(h, "workspace").currentHost
        let cancelled = false
        host.overlays.showDialog({ title: "Delete deck?", message: "Its cards go too.",
                                   actions: [{ title: "Cancel", role: "cancel", action: function() { cancelled = true } }] })
        verify(h.overlays.modal)
        const shop = findChild(h, "tabButton_shop")
        keyClick(Qt.Key_2, Qt.ControlModifier)
        keyClick(Qt.Key_Right)
        compare(state.selectedTab, "dashboard")

        keyClick(Qt.Key_Escape)  // the dialog's cancel, not a way back
        verify(cancelled)
        verify(!h.overlays.modal)

        // A click beside the dialog dismisses it (its cancel) and goes no
        // further: the bar beneath does not see it.
        cancelled = false
        host.overlays.showDialog({ title: "Delete deck?", message: "Its cards go too.",
                                   actions: [{ title: "Cancel", role: "cancel", action: function() { cancelled = true } }] })
        mouseClick(shop)
        verify(cancelled)
        verify(!h.overlays.modal)
        compare(state.selectedTab, "dashboard")
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)  // a new click, not the second of a double click
        mouseClick(shop)
        compare(state.selectedTab, "shop")
    }

    // What opens unasked waits for the overlay before it: one at a time,
    // in the order asked, and not at all once its owner is gone.
    function test_unasked_overlays_open_one_at_a_time() {
        const h = shell()
        const host = h.overlays
        const titles = () => host.overlays.map(o => o.title)
        const ask = (owner, title) => host.whenFree(owner, function() {
            host.showDialog({ title: title, message: "", actions: [{ title: "OK", role: "cancel", action: function() {} }] })
        })
        const gone = Qt.createQmlObject("import QtQuick; Item {}", testCase)
        ask(testCase, "I missed you these last 3 days.")
        ask(testCase, "Take me with you.")
        ask(gone, "Never shown")
        gone.destroy()
        tryVerify(() => gone.objectName === undefined, 5000, "the owner is not gone")
        compare(titles(), ["I missed you these last 3 days."])
        keyClick(Qt.Key_Escape)
        tryVerify(() => titles().length === 1 && titles()[0] === "Take me with you.", 5000, titles().join(", "))
        keyClick(Qt.Key_Escape)
        tryVerify(() => !host.modal, 5000, titles().join(", "))
        wait(50)  // the owner-less one had its turn
        compare(host.overlays.length, 0)
        compare(host.waiting.length, 0)
    }

    function test_a_long_dialog_message_scrolls_inside_the_window() {
        const h = shell()
        h.height = 600
        const dialog = h.overlays.showDialog({ title: "Database Error",
                                               message: "Database failed to open: disk I/O error. ".repeat(80),
                                               actions: [{ title: "Retry", role: "primary" }] })
        const message = findChild(dialog, "dialogMessage")
        const retry = findChild(dialog, "dialogAction_Retry")
        waitForRendering(dialog)
        // The whole panel, its action included, stays inside the window...
        const bottom = retry.mapToItem(h, 0, retry.height).y
        verify(bottom <= h.height, "the action ends at " + bottom)
        // ...and the message scrolls instead of running past it.
        verify(message.contentHeight > message.height)
        verify(message.height > 0)
        h.overlays.close(dialog)
    }

    function test_back_leaves_a_pushed_screen() {
        const h = shell()
        state.selectTab("settings")
        const host = findChild(h, "workspace").currentHost
        compare(host.tab, "settings")
        compare(host.depth, 1)

        const ways = [
            { tag: "Escape", back: function() { keyClick(Qt.Key_Escape) } },
            { tag: "Alt+Left", back: function() { keyClick(Qt.Key_Left, Qt.AltModifier) } },
            { tag: "back control", back: function() {
                const control = findChild(host, "backButton")
                waitForRendering(control)  // laid out once it shows
                mouseMove(control)
                tryVerify(function() { return control.hovered })
                mouseClick(control)
            } },
            { tag: "the tab's own button", back: function() { mouseClick(findChild(h, "tabButton_settings")) } },
        ]
        for (const way of ways) {
            verify(host.push("debugLog") !== null, way.tag)
            compare(host.depth, 2, way.tag)
            compare(findChild(host, "screenTitle").text, "Debug Log", way.tag)
            way.back()
            compare(host.depth, 1, way.tag)
            compare(state.selectedTab, "settings", way.tag)
        }
        keyClick(Qt.Key_Escape)  // at the root there is nowhere to go back to
        compare(host.depth, 1)
    }

    function test_a_screen_pushed_by_an_arriving_screen_lands_above_it() {
        const h = shell()
        const host = findChild(h, "workspace").currentHost
        const root = host.currentScreen
        const arriving = host.pushComponent(screenPushingOnArrival, {})
        compare(host.depth, 3)
        compare(host.screens[1], arriving)
        compare(host.currentScreen.objectName, "pushedOnArrival")
        verify(host.currentScreen.visible)
        verify(!arriving.visible)
        verify(!root.visible)
        host.back()
        compare(host.currentScreen, arriving)
        verify(arriving.visible)
    }

    function test_arrow_keys_step_the_tabs_without_a_click_and_show_the_focus() {
        const h = shell()
        tryVerify(function() { return findChild(h, "tabStrip").activeFocus })
        keyClick(Qt.Key_Right)
        compare(state.selectedTab, "insights")
        verify(findChild(h, "tabButton_insights").focusShown)
        verify(!findChild(h, "tabButton_dashboard").focusShown)
    }

    function test_the_layout_tier_follows_the_shell_width() {
        const h = shell()
        const widths = [
            { width: 820, tier: "regularSmall" },
            { width: 900, tier: "regularLarge" },
            { width: 899.5, tier: "regularSmall" },
            { width: 1160, tier: "regularLarge" },
        ]
        for (const row of widths) {
            h.width = row.width
            tryCompare(TravikLayout, "layoutTier", row.tier, 1000, "width " + row.width)
        }
    }

    function test_the_text_scale_follows_the_text_size() {
        shell()
        TravikLayout.dynamicTypeSize = 2  // medium: the small font scale
        compare(TravikLayout.fontScale, "small")
        compare(TravikFont.textScale, 0.92)
        TravikLayout.dynamicTypeSize = 3
        compare(TravikFont.textScale, 1.0)
    }

    function test_a_toast_sits_top_right_below_the_bar() {
        const h = shell()
        state.showToast("Deck imported", "celebration")
        const card = findChild(h, "toastCard")
        verify(card !== null)
        tryVerify(function() {
            const corner = card.mapToItem(h, card.width, 0)
            return Math.abs(corner.x - (h.width - 20)) < 0.5 && Math.abs(corner.y - 80) < 0.5
        }, 3000, "the card's top-right corner sits at (width - 20, 80)")
    }

    function test_a_posted_toast_keeps_its_mood_and_tap_action() {
        const h = shell()
        let tapped = 0
        state.postToast({ message: "@mara waved at you.", kind: "celebration", mascotMood: "happy",
                          onTap: function() { tapped += 1; state.dismissToast() } })
        const card = findChild(h, "toastCard")
        compare(findChild(card, "toastMascot").mood, "happy")
        verify(findChild(card, "toastChevron").visible)
        tryVerify(function() { return card.mapToItem(h, card.width, 0).x === h.width - 20 }, 3000)
        mouseClick(card)
        compare(tapped, 1)
        compare(state.activeToast, null)
    }

    function test_an_opened_deck_file_opens_the_import_sheet_until_it_is_closed() {
        travikApp.completeOnboarding()
        const window = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/Main.qml"), testCase, { app: travikApp })
        const overlays = findChild(window.contentItem, "overlayHost")
        state.pendingImport = "/nonexistent/Spanish 101.apkg"
        tryVerify(function() { return findChild(window.contentItem, "importShareSheet") !== null })
        const sheet = findChild(window.contentItem, "importShareSheet")
        verify(overlays.modal)
        // Its report can open the study session in the tab shown.
        tryVerify(function() { return sheet.navigation !== null && sheet.navigation.objectName.startsWith("tabHost_") })
        // The import runs on its own and ends with the core's answer.
        tryVerify(function() { return findChild(sheet, "importErrorBanner").visible }, 10000)
        verify(findChild(sheet, "importErrorText").text !== "")
        mouseClick(findChild(sheet, "closeImportButton"))
        tryCompare(state, "pendingImport", "")
        verify(!overlays.modal)
        window.close()
    }

    SignalSpy { id: quitSpy; target: travikApp; signalName: "quitRequested" }

    // Reminders need no running Travik: closing the window ends it, and
    // Ctrl+Q closes it from anywhere in it, a dialog open or not.
    function test_closing_the_window_or_ctrl_q_ends_the_application_data() {
        return [{ tag: "window closed", byKey: false, dialog: false },
                { tag: "Ctrl+Q", byKey: true, dialog: false },
                { tag: "Ctrl+Q over a dialog", byKey: true, dialog: true }]
    }
    function test_closing_the_window_or_ctrl_q_ends_the_application(data) {
        travikApp.completeOnboarding()
        const window = createTemporaryObject(Qt.createComponent("qrc:/travik/shell/Main.qml"), testCase, { app: travikApp })
        window.requestActivate()
        tryVerify(function() { return window.active })
        quitSpy.clear()
        if (data.dialog) {
            const overlays = findChild(window.contentItem, "overlayHost")
            overlays.showDialog({ title: "Delete deck?", message: "",
                                  actions: [{ title: "Cancel", role: "cancel", action: function() {} }] })
            verify(overlays.modal)
        }
        if (data.byKey) keyClick(Qt.Key_Q, Qt.ControlModifier)
        else window.close()
        tryCompare(quitSpy, "count", 1)
        verify(!window.visible)
    }
}
