import QtQuick
import QtQuick.Controls
import QtTest

// What every whole-application walk (tst_*.qml here) builds on: a real
// window over a fresh, empty folder, finding what it shows by object name,
// clicks and keys, and window images at both sizes a learner's screen may
// have. passFirstRun() takes a new user from the first start to the
// dashboard, so each walk goes the way the first run really goes.
TestCase {
    when: windowShown

    property var window: null
    readonly property int slow: 90000

    // ---- the window ---------------------------------------------------

    function openFreshWindow() {
        const app = firstHour.startFreshFolder()
        const component = Qt.createComponent("qrc:/travik/shell/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null, { app: app })
        verify(window !== null)
        window.width = 1440
        window.height = 900
        tryVerify(function() { return window.visible }, slow)
        firstHour.runStartup()
        tryVerify(function() { return !app.appState.isLoading }, slow, "the database opened")
        window.requestActivate()
        tryVerify(function() { return window.active }, slow)
    }
    // The same folder in a new window, as after quitting and starting again.
    function openWindowAgain() {
        window.destroy()
        wait(0)
        openWindowOnSameFolder()
    }
    // After closeWindow(): the folder's application started again.
    function openWindowOnSameFolder() {
        const app = firstHour.relaunch()
        const component = Qt.createComponent("qrc:/travik/shell/Main.qml")
        window = component.createObject(null, { app: app })
        window.width = 1440
        window.height = 900
        tryVerify(function() { return window.visible }, slow)
        firstHour.runStartup()
        tryVerify(function() { return !app.appState.isLoading }, slow, "the database opened")
        window.requestActivate()
        tryVerify(function() { return window.active }, slow)
    }
    // Settings › Diagnostics › Plugins, as a learner opens it.
    function openPluginManager() {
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
        return waitFor("pluginsView")
    }
    function closeWindow() {
        if (window) window.destroy()
        window = null
        wait(0)
        firstHour.closeApp()
    }
    // Asks a web view until `accepts(answer)` holds; a failure names the
    // last answer.
    function pageAnswer(view, script, accepts, message) {
        let answer = null
        let last = "(no answer)"
        let asked = false
        for (const started = Date.now(); Date.now() - started < slow; wait(50)) {
            if (answer !== null) {
                last = String(answer)
                if (accepts(last)) return
            }
            if (!asked || answer !== null) {
                asked = true
                answer = null
                view.runJavaScript(script, function(result) { answer = result === undefined ? "" : result })
            }
        }
        fail((message || script) + "; the page answered: " + last)
    }
    // The window at both sizes a learner's screen may have, each step laid
    // out at 800x600 too (a QML warning there fails the walk); its images
    // when they are kept.
    function shot(step) {
        picture(step)
        const width = window.width, height = window.height
        window.width = 800
        window.height = 600
        picture(step)
        window.width = width
        window.height = height
        waitForRendering(window.contentItem)
    }
    function picture(step) {
        waitForRendering(window.contentItem)
        if (!firstHour.keepsShots) return
        wait(600)  // the web pages paint on their own clock
        firstHour.shot(window, step)
    }

    // ---- finding and using what the window shows ----------------------

    // Shown, and not on a tab's host that is sliding out: that host is
    // destroyed when its slide ends, whatever the walk holds of it (a fast
    // build comes back to a tab before the host it left is gone).
    function shown(item) {
        for (let node = item; node; node = node.parent) {
            if (!node.visible || node.opacity === 0) return false
            if (leavingTabHost(node)) return false
        }
        return true
    }
    function leavingTabHost(node) {
        const holder = node.parent
        return holder !== null && holder.objectName === "tabContent" && holder.parent.currentHost !== node
    }
    // The first shown item named `name` under `root` (the window by default).
    function find(name, root) {
        const stack = [root || window.contentItem.parent]
        const seen = new Set()
        while (stack.length > 0) {
            const node = stack.shift()
            if (!node || seen.has(node)) continue
            seen.add(node)
            if (node.objectName === name && shown(node)) return node
            const children = node.children || []
            for (let i = 0; i < children.length; ++i) stack.push(children[i])
            if (node.contentItem) stack.push(node.contentItem)
        }
        return null
    }
    function waitFor(name, root) {
        let item = find(name, root)
        for (const started = Date.now(); item === null && Date.now() - started < slow; item = find(name, root)) wait(50)
        if (item === null) {
            firstHour.shot(window, "failed-" + name)
            fail("nothing named " + name + " is shown")
        }
        return item
    }
    function click(name, root) {
        // A list that reloads replaces its rows: a row found before the
        // reload is gone by the time it settles, so it is looked up again.
        for (let attempt = 0; attempt < 5; ++attempt) {
            const item = waitFor(name, root)
            tryVerify(function() { return gone(item) || item.enabled }, slow, name + " stays disabled")
            bringIntoView(item)
            if (gone(item)) continue
            verify(inView(item), name + " is out of view")
            mouseClick(item)
            return item
        }
        fail(name + " keeps being replaced")
    }
    // Scrolls to `item` and lets it come to rest, again while a layout
    // above it is still opening and moves it after the first scroll.
    function bringIntoView(item) {
        for (const started = Date.now(); !gone(item) && Date.now() - started < slow; wait(50)) {
            reveal(item)
            settle(item)
            if (gone(item) || inView(item)) return
        }
    }
    // Whether the object behind `item` was destroyed.
    function gone(item) {
        return !item || typeof item.mapToItem !== "function"
    }
    // Scrolls each page that holds `item` until its middle is in view, the
    // way a learner scrolls to a button before pressing it.
    function reveal(item) {
        for (let node = item.parent; node; node = node.parent) {
            if (node.contentY === undefined || node.flicking === undefined) continue
            const middle = item.mapToItem(node, item.width / 2, item.height / 2).y
            if (middle >= 0 && middle <= node.height) continue
            const last = node.originY + Math.max(0, node.contentHeight - node.height)
            node.contentY = Math.max(node.originY, Math.min(last, node.contentY + middle - node.height / 2))
        }
    }
    // Whether a click on the middle of `item` reaches it: inside the window
    // and inside every clipping parent.
    function inView(item) {
        for (let node = item.parent; node; node = node.parent) {
            if (!node.clip && node.parent) continue
            const at = item.mapToItem(node, item.width / 2, item.height / 2)
            if (at.x < 0 || at.y < 0 || at.x > node.width || at.y > node.height) return false
        }
        return true
    }
    // Waits until `item` stops moving (a tab or sheet sliding in).
    function settle(item) {
        let last = null
        tryVerify(function() {
            if (gone(item)) return true
            const at = item.mapToItem(null, 0, 0)
            const still = last !== null && last.x === at.x && last.y === at.y
            last = at
            if (!still) wait(60)
            return still
        }, slow, "it keeps moving")
    }
    function type(text) {
        for (let i = 0; i < text.length; ++i) keyClick(text[i])
    }
    function focusWithin(item) {
        for (let node = window.activeFocusItem; node; node = node.parent) {
            if (node === item) return true
        }
        return false
    }
    function topSheet() {
        const host = find("overlayHost")
        return host ? host.topOverlay : null
    }

    // ---- by keys alone ------------------------------------------------

    // Whether the keyboard's place shows on `item`: its own ring, the ring of
    // the control it belongs to, or a text cursor.
    function focusShows(item) {
        if (item.cursorVisible !== undefined) return item.cursorVisible || item.activeFocus
        // A field's editing page draws its own caret.
        if (item.parent && item.parent.objectName === "fieldWebView") return true
        for (let node = item, depth = 0; node && depth < 6; node = node.parent, ++depth) {
            const ring = findRing(node)
            if (ring) return ring.visible
        }
        return false
    }
    function findRing(node) {
        for (let i = 0; i < node.children.length; ++i) {
            if (node.children[i].objectName === "focusRing") return node.children[i]
        }
        return null
    }
    function describe(item) {
        let text = String(item)
        for (let node = item, depth = 0; node && depth < 5; node = node.parent, ++depth) {
            if (node.objectName !== "") return text + " in " + node.objectName
        }
        return text
    }
    // The item named `name` (under `root`) that holds the keyboard: the
    // focused item or one a few levels around it; null when it is elsewhere.
    function focusedNamed(name, root) {
        for (let node = window.activeFocusItem, depth = 0; node && depth < 4; node = node.parent, ++depth) {
            if (node.objectName === name && (!root || holdsItem(root, node))) return node
        }
        return null
    }
    function holdsItem(root, item) {
        for (let node = item; node; node = node.parent) if (node === root) return true
        return false
    }
    // Presses Tab (Shift+Tab when `backward`) until the keyboard is on the
    // shown item named `name` (under `root`), as a learner without a mouse
    // does; every stop on the way shows where the keyboard is and is in
    // view. Returns the item.
    function tabTo(name, root, backward) {
        const target = waitFor(name, root)
        for (let presses = 0; presses <= 90; ++presses) {
            const item = focusedNamed(name, root)
            if (item) return item
            if (presses === 90) break
            keyClick(Qt.Key_Tab, backward ? Qt.ShiftModifier : Qt.NoModifier)
            const stop = window.activeFocusItem
            if (stop === null || stop === window.contentItem || stop.objectName === "tabStrip") continue
            verify(focusShows(stop), "the keyboard does not show on " + describe(stop))
            tryVerify(function() { return inView(stop) }, slow, describe(stop) + " stays out of view")
        }
        firstHour.shot(window, "failed-tab-to-" + name)
        fail("Tab does not reach " + name + "; it is on " + describe(window.activeFocusItem))
    }
    // Tabs to `name` and presses Return there.
    function pressByKeys(name, root) {
        tabTo(name, root)
        keyClick(Qt.Key_Return)
    }

    // ---- the first run -----------------------------------------------

    // From the first start of a fresh folder to the empty dashboard, the
    // quickest real way: 18 or older, then "Set up later" at sign-in, then
    // "Skip for now" on the starter-deck panel that greets a learner
    // without decks (kept with keepsStarterPanel).
    function passFirstRun(keepsStarterPanel) {
        click("ageOption_adult", waitFor("ageGate"))
        click("ageContinueButton", waitFor("ageGate"))
        click("setupLaterButton", waitFor("authStep"))
        tryVerify(function() { return find("onboardingFlow") === null }, slow, "the first run does not end")
        if (!keepsStarterPanel) skipStarterPanel()
    }
    // Waits for the dashboard's decks or its starter-deck panel; skips the panel.
    function skipStarterPanel() {
        const dashboard = waitFor("dashboardView")
        const model = dashboard.viewModel
        tryVerify(function() {
            return find("starterDeckSetup", dashboard) !== null
                || (model.hasLoadedOnce && !model.isLoading && (model.deckCount > 0 || model.error !== ""))
        }, slow, "neither decks nor the starter panel show")
        const panel = find("starterDeckSetup", dashboard)
        if (panel) click("starterSetupSkipButton", panel)
        tryVerify(function() { return find("starterDeckSetup", dashboard) === null }, slow, "the starter panel stays")
    }

    // ---- the card editor ---------------------------------------------

    // Types into a field's page as the user does: a click into it, then keys;
    // `parts` are texts and bold() texts.
    function typeIntoField(fieldName, parts, editor) {
        const field = waitFor(fieldName, editor)
        const page = waitFor("fieldWebView", field)
        // Typing starts once the page shows the field's text.
        tryVerify(function() { return page.parent.ready }, slow, fieldName + " never loads")
        waitForRendering(page)
        settle(page)
        mouseClick(page, 30, 20)
        tryVerify(function() { return focusWithin(page) }, slow, fieldName + " takes no focus")
        for (const part of parts) {
            if (typeof part === "string") {
                type(part)
                continue
            }
            keyClick(Qt.Key_B, Qt.ControlModifier)
            type(part.bold)
            keyClick(Qt.Key_B, Qt.ControlModifier)
        }
        // The page takes the keys in its own time and then tells the editor;
        // a save before that would store part of the text.
        const typed = shownText(parts.map(function(part) { return typeof part === "string" ? part : part.bold }).join(""))
        tryVerify(function() { return shownText(field.text).indexOf(typed) >= 0 }, slow,
                  fieldName + " does not hold what was typed: " + field.text)
    }
    // The text of a field's HTML as it reads, spaces collapsed.
    function shownText(html) {
        return html.replace(/<[^>]*>/g, "").replace(/&nbsp;/g, " ").replace(/&lt;/g, "<").replace(/&gt;/g, ">")
                   .replace(/&quot;/g, "\"").replace(/&#39;/g, "'").replace(/&amp;/g, "&").replace(/\s+/g, " ")
    }

    // ---- studying ----------------------------------------------------

    // Reveals and rates `count` cards by keys; the answer is hidden until
    // space is pressed. The summary's Done is clicked, or pressed by keys
    // (`doneByKeys`).
    function studyByKeys(count, step, doneByKeys) {
        const view = waitFor("reviewSessionView")
        for (let i = 0; i < count; ++i) {
            tryVerify(function() { return !view.viewModel.isLoading && view.viewModel.card.cardCount > 0 }, slow)
            const index = view.viewModel.card.currentIndex
            verify(!view.viewModel.card.isAnswerShown, "the answer shows before the reveal")
            const content = waitFor("cardContentView", view)
            tryVerify(function() { return content.questionRenderCount > 0 && view.cardOpacity === 1 }, slow,
                      "the card never shows")
            if (i === 0) shot(step + "-question")
            keyClick(Qt.Key_Space)
            tryVerify(function() { return view.viewModel.card.isAnswerShown }, slow, "space does not reveal")
            if (i === 0) {
                wait(400)  // the answer slides open
                shot(step + "-answer")
            }
            keyClick("4")
            tryVerify(function() { return view.viewModel.isSessionComplete || view.viewModel.card.currentIndex !== index },
                      slow, "4 does not rate")
        }
        tryVerify(function() { return view.viewModel.isSessionComplete }, slow)
        const summary = waitFor("sessionSummaryView")
        shot(step + "-summary")
        if (doneByKeys) pressByKeys("summaryDoneButton", summary)
        else click("summaryDoneButton")
    }

    // ---- file dialogs ------------------------------------------------

    // Opens a file dialog by its button (after `menu`, when given), then
    // cancels it with Escape.
    function openFileDialogAndCancel(menu, button, step) {
        if (menu) click(menu)
        click(button)
        let dialog = null
        tryVerify(function() { dialog = fileDialogShown(); return dialog !== null }, slow, "no file dialog opens")
        verifyPathBarReads(dialog)
        shot(step)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return fileDialogShown() === null }, slow, "the file dialog does not cancel")
    }
    // Opens the save dialog by its button, then cancels it with Escape.
    function openSaveDialogAndCancel(button, step, root) {
        click(button, root)
        let dialog = null
        tryVerify(function() { dialog = saveDialogShown(); return dialog !== null }, slow, "no save dialog opens")
        // The typed folder stands out from its field.
        const field = find("saveFolderField", dialog)
        verify(contrast(field.color, field.background.color) >= 4.5, "the folder field hardly reads")
        shot(step)
        keyClick(Qt.Key_Escape)
        tryVerify(function() { return saveDialogShown() === null }, slow, "the save dialog does not cancel")
    }
    // The design system's save dialog, while one shows: its content.
    function saveDialogShown() { return find("saveDialogContent") }
    // Qt's own file dialog, while one shows: a pop-up holding its folder bar.
    function fileDialogShown() {
        const popups = window.Overlay.overlay.children
        for (let i = 0; i < popups.length; ++i) {
            if (popups[i].visible && holds(popups[i], "FolderBreadcrumbBar")) return popups[i]
        }
        return null
    }
    // The folder names of the dialog's path bar, and the path typed into
    // its field, stand out from what is behind them (a contrast of at
    // least 4.5, as for body text), and so do its separators (3, as for
    // the marks of a control).
    function verifyPathBarReads(dialog) {
        const bar = typed(dialog, "FolderBreadcrumbBar")
        const crumbs = bar.contentItem.contentItem
        let crumb = null, separator = null
        tryVerify(function() {
            crumb = typed(crumbs, "Button")
            separator = typed(crumbs, "IconImage")
            return crumb !== null && separator !== null
        }, slow, "no folder buttons")
        const pairs = [["folder name", crumb.contentItem.color, bar.background.color, 4.5],
                       ["typed path", bar.textField.color, bar.textField.background.color, 4.5],
                       ["separator", separator.color, bar.background.color, 3]]
        for (const [what, text, behind, least] of pairs)
            verify(contrast(text, behind) >= least, "the path bar's " + what + " hardly reads: " + text + " on " + behind)
    }
    function contrast(a, b) {
        const luminance = function(c) {
            const linear = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b)
        }
        const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x)
        return (light + 0.05) / (dark + 0.05)
    }
    // The first item under `root` whose type is named `typeName`.
    function typed(root, typeName) {
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.pop()
            if (String(node).indexOf(typeName) >= 0) return node
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return null
    }
    function holds(root, typeName) {
        const stack = [root]
        while (stack.length > 0) {
            const node = stack.pop()
            if (String(node).indexOf(typeName) >= 0) return true
            for (let i = 0; i < node.children.length; ++i) stack.push(node.children[i])
        }
        return false
    }
}
