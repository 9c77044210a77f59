// The dashboard over a database holding three fixture packages:
// Amino_Acid_Flashcards.apkg (Classes > CBIO 3400 > Amino Acids, 20 new
// cards), templates.apkg (the folder 1-TEMPLATES with seven sub-decks, 48
// cards, 8 due; six of Anatomy's new cards were answered today) and
// RandomReviews-21.colpkg (Default, 24 due). The tests
// share that database and run in the order of their names.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard
import "qrc:/travik/shell"

TestCase {
    id: testCase
    name: "DashboardScreen"
    width: 1440
    height: 900
    visible: true
    when: windowShown

    Component {
        id: harness
        Item {
            id: root
            width: 1440
            height: 900
            property alias screen: screen
            property alias overlays: overlays
            // Records what the screen pushes instead of building the screens.
            property var pushes: []
            QtObject {
                id: fakeNavigation
                property var overlays: overlays
                function push(route, properties) { root.pushes = root.pushes.concat([{ route: route, properties: properties }]) }
            }
            DashboardScreen {
                id: screen
                anchors.fill: parent
                services: testServices
                navigation: fakeNavigation
            }
            OverlayHost {
                id: overlays
                anchors.fill: parent
                z: 10
            }
        }
    }

    // The tab's stack of screens, as the tab host keeps it: the dashboard
    // at the bottom, pushed screens (recorded, not built) above it.
    Component {
        id: stackHarness
        Item {
            id: root
            width: 1440
            height: 900
            property alias screen: screen
            property alias overlays: overlays
            property alias stack: stack
            QtObject {
                id: stack
                property var overlays: overlays
                property var screens: [screen]
                readonly property var currentScreen: screens[screens.length - 1]
                function push(route, properties) {
                    const pushed = { route: route, properties: properties }
                    screens = screens.concat([pushed])
                    return pushed
                }
                function pushComponent(component, properties) {
                    const pushed = component.createObject(root, Object.assign({ services: testServices }, properties))
                    screens = screens.concat([pushed])
                    return pushed
                }
                function back() {
                    if (screens.length <= 1) return
                    const leaving = currentScreen
                    screens = screens.slice(0, screens.length - 1)
                    if (leaving.destroy) leaving.destroy()
                }
            }
            DashboardScreen {
                id: screen
                anchors.fill: parent
                services: testServices
                navigation: stack
            }
            OverlayHost {
                id: overlays
                anchors.fill: parent
                z: 10
            }
        }
    }

    function loaded(component) {
        const h = createTemporaryObject(component || harness, testCase)
        tryVerify(() => h.screen.viewModel.hasLoadedOnce && !h.screen.viewModel.isLoading, 10000)
        return h
    }

    function rowNamed(h, displayName) {
        for (const row of h.screen.viewModel.deckRows) if (row.displayName === displayName) return row
        return null
    }

    // The item named `name` that is on screen (each arrangement has its own).
    function findVisible(item, name) {
        if (item.objectName === name && item.visible) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findVisible(item.children[i], name)
            if (found) return found
        }
        return null
    }

    function visibleRow(h, displayName) {
        const row = rowNamed(h, displayName)
        return row ? findVisible(h.screen, "deckRow_" + row.id) : null
    }

    function test_a_the_tree_nests_decks_with_their_subtree_counts() {
        const h = loaded()
        const classes = rowNamed(h, "Classes")
        const cbio = rowNamed(h, "CBIO 3400")
        const amino = rowNamed(h, "Amino Acids")
        compare([classes.depth, cbio.depth, amino.depth], [0, 1, 2])
        compare(cbio.parentId, classes.id)
        compare(amino.parentId, cbio.id)
        compare([classes.cardCount, classes.newCount], [20, 20])
        // 1-TEMPLATES holds no cards itself: 16+3+1+2+2+1+23 cards and
        // 2+1+2+2+1 due cards below it.
        const templates = rowNamed(h, "1-TEMPLATES")
        verify(templates.hasChildren)
        compare([templates.cardCount, templates.dueCount], [48, 8])
        // Rows follow the tree: a folder, then its children in name order.
        const names = h.screen.viewModel.deckRows.map(r => r.displayName)
        compare(names.slice(0, 8), ["1-TEMPLATES", "Anatomy", "Conditionals", "Misc", "NestedClozes",
                                    "NormalClozes", "Reassign", "Typing broken"])
        compare(names.slice(8), ["Classes", "CBIO 3400", "Amino Acids", "Default"])
        const shown = visibleRow(h, "Amino Acids")
        verify(shown !== null && shown.visible)
        compare(findChild(shown, "deckName").text, "Amino Acids")
    }

    function test_b_study_now_opens_the_review_on_the_deck_with_most_due_cards() {
        const h = loaded()
        const study = findVisible(h.screen, "studyNowButton")
        tryVerify(() => study.visible)
        mouseClick(study)
        compare(h.pushes.length, 1)
        compare(h.pushes[0].route, "review")
        compare(h.pushes[0].properties.deckId, rowNamed(h, "Default").id)
    }

    function test_c_create_move_by_drag_and_delete_with_the_subtree() {
        const h = loaded()
        h.screen.createRequested("deck")
        const sheet = findChild(h.overlays, "createDeckSheet")
        verify(sheet !== null)
        const create = findChild(sheet, "createDeckButton")
        verify(!create.enabled)
        verify(findChild(sheet, "nameRequired").visible)
        findChild(sheet, "deckNameField").text = "Zoology"
        verify(create.enabled)
        mouseClick(create)
        tryVerify(() => rowNamed(h, "Zoology") !== null, 10000)
        verify(!h.overlays.modal)

        // Drag Zoology onto Classes.
        // The rows of the reloaded list are laid out on a later frame.
        tryVerify(function() {
            const a = visibleRow(h, "Zoology"), b = visibleRow(h, "Classes")
            return a !== null && b !== null && a.mapToItem(h, 0, 0).y !== b.mapToItem(h, 0, 0).y
        })
        const from = visibleRow(h, "Zoology")
        const to = visibleRow(h, "Classes")
        const start = from.mapToItem(h, from.width / 2, from.height / 2)
        const end = to.mapToItem(h, to.width / 2, to.height / 2)

        mousePress(h, start.x, start.y)
        for (let i = 1; i <= 40; ++i) {
            mouseMove(h, start.x, start.y + (end.y - start.y) * i / 40, 5, Qt.LeftButton)
        }
        mouseRelease(h, end.x, end.y)
        const classesId = rowNamed(h, "Classes").id
        tryVerify(() => rowNamed(h, "Zoology") && rowNamed(h, "Zoology").parentId === classesId, 10000)
        compare(rowNamed(h, "Zoology").depth, 1)

        // Deleting Classes takes its three sub-decks and their 20 cards.
        h.screen.deleteRequested(rowNamed(h, "Classes"))
        const dialog = findChild(h.overlays, "overlayDialog")
        compare(dialog.title, "Delete \"Classes\" and its 20 cards?")
        compare(dialog.message, "This will also delete 3 sub-decks and all review history. This cannot be undone.")
        mouseClick(findChild(dialog, "dialogAction_Delete 20 Cards"))
        tryVerify(() => rowNamed(h, "Classes") === null, 10000)
        for (const gone of ["CBIO 3400", "Amino Acids", "Zoology"]) compare(rowNamed(h, gone), null)
        verify(rowNamed(h, "Default") !== null)
        // The reload after the delete brings none of them back.
        tryVerify(() => !h.screen.viewModel.isLoading && !h.screen.viewModel.busy, 10000)
        compare(rowNamed(h, "Classes"), null)
    }

    function test_d_an_imported_package_appears_with_its_report() {
        const h = loaded()
        // The file goes to the import sheet, which imports it and reports.
        h.screen.importFile(fixturesDir + "/anki/ankihub-small.apkg")  // a file URL, as the file dialog gives
        const sheet = findChild(h.overlays, "importShareSheet")
        verify(sheet !== null)
        compare(sheet.navigation, h.screen.navigation)  // so its report can start studying the deck
        tryVerify(() => rowNamed(h, "Testdeck") !== null, 10000)
        compare(rowNamed(h, "Subdeck").parentId, rowNamed(h, "Testdeck").id)
        tryVerify(() => sheet.viewModel.showDiffReport && sheet.viewModel.diffReport !== null, 10000)
        h.overlays.close(sheet)
        verify(!h.overlays.modal)
    }

    // The dashboard's own report (without the import sheet) says which
    // cards became one, inside the sheet, and nothing when none did.
    Component { id: ownReport; ImportReportSheet { width: 480 } }
    function test_d2_the_dashboards_own_report_says_which_cards_became_one() {
        const line = "12 Anki cards became 6: reverse cards and extra cloze numbers are studied as one card"
        const sheet = createTemporaryObject(ownReport, testCase, { report: { deckName: "Verbs", cards: 6, mergedCards: line } })
        const shown = findVisible(sheet, "reportMergedCards")
        verify(shown !== null)
        compare(shown.text, line)
        verify(shown.x + shown.contentWidth <= sheet.width - 24, "the line runs past the sheet")
        const plain = createTemporaryObject(ownReport, testCase, { report: { deckName: "Verbs", cards: 6, mergedCards: "" } })
        compare(findVisible(plain, "reportMergedCards"), null)
    }

    // Each media file the cards name that did not arrive is listed with why
    // and the cards; an archive's report counts its cards alone.
    function test_d3_the_dashboards_own_report_names_the_media_left_out() {
        const left = [{ summary: "\u201clungs.png\u201d was left out: not in the deck file",
                        detail: "Named by \u201cLungs [image]\u201d." },
                      { summary: "\u201cscan.png\u201d was left out: too large to import", detail: "" }]
        const sheet = createTemporaryObject(ownReport, testCase, {
            report: { deckName: "Organs", fileName: "Organs.travik", cards: 2, leftOutMedia: left } })
        const list = findVisible(sheet, "reportLeftOutMedia")
        verify(list !== null)
        compare(list.count, 2)
        compare(list.itemAtIndex(0).children[0].text, left[0].summary)
        compare(list.itemAtIndex(0).children[1].text, left[0].detail)
        verify(!list.itemAtIndex(1).children[1].visible)
        verify(findVisible(sheet, "reportCount_Cards imported") !== null)
        compare(findVisible(sheet, "reportCount_Reviews"), null)
        const none = createTemporaryObject(ownReport, testCase, { report: { deckName: "Verbs", cards: 6, reviews: 0 } })
        compare(findVisible(none, "reportLeftOutMedia"), null)
        verify(findVisible(none, "reportCount_Reviews") !== null)
    }

    function test_e_the_split_starts_at_1160_points() {
        const h = loaded()
        h.width = 1160
        verify(findChild(h.screen, "splitArrangement").visible)
        h.width = 1159
        verify(findChild(h.screen, "singleColumn").visible)
        verify(!findChild(h.screen, "splitArrangement").visible)
    }

    function test_f_the_move_sheet_moves_a_deck_under_another() {
        const h = loaded()
        const testdeck = rowNamed(h, "Testdeck")
        const defaultId = rowNamed(h, "Default").id
        h.screen.moveRequested(testdeck)
        const sheet = findChild(h.overlays, "moveToFolderSheet")
        verify(sheet !== null)
        // The top level first; neither the deck itself nor what lies below
        // it is offered.
        const offered = sheet.rows.map(r => r.id)
        compare(offered[0], "")
        verify(offered.indexOf(testdeck.id) < 0)
        verify(offered.indexOf(rowNamed(h, "Subdeck").id) < 0)
        verify(offered.indexOf(defaultId) > 0)
        const target = findChild(sheet, "moveRow_" + defaultId)
        verify(target !== null)
        mouseClick(target)
        tryVerify(() => rowNamed(h, "Testdeck").parentId === defaultId, 10000)
        compare(rowNamed(h, "Subdeck").depth, 2)
        verify(!h.overlays.modal)
    }

    Component { id: menuComponent; CreateImportMenu {} }

    function test_g_the_two_menus_list_the_same_entries_in_their_own_order() {
        const header = createTemporaryObject(menuComponent, testCase, { floatingOrder: false })
        const floating = createTemporaryObject(menuComponent, testCase, { floatingOrder: true })
        compare(header.entries.map(e => e.title), ["Import File", "Import from Share Code", "Create Deck", "New Folder"])
        compare(floating.entries.map(e => e.title), ["Import File", "Import from Share Code", "New Folder", "Create Deck"])
        const kinds = []
        floating.createChosen.connect(function(kind) { kinds.push(kind) })
        floating.entries[2].run()
        floating.entries[3].run()
        compare(kinds, ["folder", "deck"])
    }

    // The shell asked for a review as soon as there are decks: it opens on the
    // deck with most due cards, once, and the request is used up.
    function test_h_a_requested_review_starts_when_the_decks_arrive() {
        testServices.appState.autoStartReviewOnAppear = true
        const h = loaded()
        tryVerify(() => h.pushes.length === 1)
        compare(h.pushes[0].route, "review")
        compare(h.pushes[0].properties.deckId, rowNamed(h, "Default").id)
        verify(!testServices.appState.autoStartReviewOnAppear)
    }

    // At 1440 points the deck column has room for a long name; it grows
    // with the window within 300 to 460 points.
    function test_i_the_deck_column_grows_with_the_window_and_shows_whole_names() {
        const h = loaded()
        const longName = "Organic Chemistry Reaction Mechanisms"
        h.screen.viewModel.createDeck(longName, "")
        tryVerify(() => rowNamed(h, longName) !== null, 10000)
        const column = findChild(h.screen, "deckColumn")
        const widths = []
        for (const width of [1160, 1300, 1440, 1920]) {
            h.width = width
            widths.push(column.width)
        }
        verify(widths[0] >= 300 && widths[0] < widths[1] && widths[1] < widths[2], String(widths))
        compare(widths[3], 460)
        h.width = 1440
        tryVerify(() => visibleRow(h, longName) !== null)
        const name = findChild(visibleRow(h, longName), "deckName")
        tryVerify(() => name.width > 0)
        verify(!name.truncated, "the name has " + name.width + " of the " + name.implicitWidth + " points it needs")
        h.screen.viewModel.deleteDeck(rowNamed(h, longName).id)
        tryVerify(() => rowNamed(h, longName) === null, 10000)
    }

    // At 800 x 600 the floating "+" button sits over the single column: with
    // the column scrolled to its end, nothing but clear space lies under it.
    function test_j_the_plus_button_leaves_the_last_section_free() {
        const h = loaded()
        h.width = 800
        h.height = 600
        const fab = findVisible(h.screen, "addMenuButton")
        verify(fab !== null)
        const flickable = findChild(h.screen, "singleColumnScroll").contentItem
        tryVerify(() => flickable.contentHeight > flickable.height)
        flickable.contentY = flickable.contentHeight - flickable.height
        const sections = findChild(h.screen, "singleColumnSections")
        const fabTop = fab.mapToItem(h, 0, 0).y
        let lowest = null
        for (let i = 0; i < sections.children.length; ++i) {
            const item = sections.children[i]
            if (!item.visible || item.height === 0 || item.width <= 1) continue  // hidden, or a spacer
            const bottom = item.mapToItem(h, 0, item.height).y
            if (lowest === null || bottom > lowest) lowest = bottom
        }
        verify(lowest !== null)
        verify(lowest <= fabTop, "the last section ends at " + lowest + ", the button starts at " + fabTop)
    }

    function openDeck(h, displayName) {
        const row = visibleRow(h, displayName)
        verify(row !== null, displayName + " has no row on screen")
        mouseClick(findChild(row, "deckNameButton"))
    }
    Component { id: spyComponent; SignalSpy { signalName: "loadingChanged" } }

    // The open deck's screen where it shows: "beside" the deck column or
    // on the "page" pushed over the single column.
    function deckScreenIn(h, place) {
        const shown = h.screen.deckScreen
        if (!shown) return null
        const holder = place === "beside" ? findChild(h.screen, "deckDetailColumn") : h.stack.currentScreen
        for (let node = shown.parent; node; node = node.parent) if (node === holder) return shown
        return null
    }

    // At wide widths a chosen deck's screen opens beside the deck column in
    // place of the overview; choosing another deck builds a new screen.
    // Narrowing the window moves that same screen onto a page pushed over
    // the single column, and back beside the column when wide again; the
    // page's back clears the choice.
    function test_k_a_chosen_deck_opens_beside_the_deck_column() {
        const h = loaded(stackHarness)
        const anatomy = rowNamed(h, "Anatomy"), misc = rowNamed(h, "Misc")
        openDeck(h, "Anatomy")
        tryVerify(() => deckScreenIn(h, "beside") !== null)
        const first = deckScreenIn(h, "beside")
        compare(first.objectName, "deckDetailView")
        compare(first.viewModel.deckId, anatomy.id)
        compare(first.viewModel.deckName, anatomy.name)
        compare(h.stack.screens.length, 1)
        verify(findChild(h.screen, "deckColumn").visible)
        verify(findChild(h.screen, "deckDetailColumn").visible)
        verify(!findChild(h.screen, "overviewPane").visible)

        openDeck(h, "Misc")
        tryVerify(() => deckScreenIn(h, "beside") !== null && deckScreenIn(h, "beside").viewModel.deckId === misc.id)
        const second = deckScreenIn(h, "beside")
        verify(second !== first)
        second.lifeDrainMode = true
        // Moving, the screen stays shown, so it does not load its deck again.
        tryVerify(() => !second.viewModel.isLoading)
        const loads = createTemporaryObject(spyComponent, testCase, { target: second.viewModel })

        h.width = 1159
        tryVerify(() => h.stack.screens.length === 2)
        compare(h.stack.currentScreen.objectName, "deckPage")
        tryVerify(() => deckScreenIn(h, "page") === second)
        verify(second.lifeDrainMode)
        verify(!findChild(h.screen, "deckDetailColumn").visible)
        // Wider again: the page goes and the same screen shows beside.
        h.width = 1440
        tryVerify(() => h.stack.screens.length === 1)
        tryVerify(() => deckScreenIn(h, "beside") === second)
        verify(second.lifeDrainMode)
        compare(loads.count, 0)

        h.width = 800
        tryVerify(() => h.stack.screens.length === 2)
        h.stack.back()
        compare(h.screen.selectedDeckId, "")
        h.width = 1440
        verify(findChild(h.screen, "overviewPane").visible)
        verify(!findChild(h.screen, "deckDetailColumn").visible)
        tryCompare(h.screen, "deckScreen", null)
        compare(h.stack.screens.length, 1)
    }

    // The deck screen's own back, and the back button above it, return to
    // the overview; its review is pushed over the whole tab.
    function test_l_the_deck_beside_goes_back_and_pushes_its_review() {
        const h = loaded(stackHarness)
        openDeck(h, "Anatomy")
        tryVerify(() => deckScreenIn(h, "beside") !== null)
        const deck = deckScreenIn(h, "beside")
        deck.study()
        compare(h.stack.screens.length, 2)
        compare(h.stack.currentScreen.route, "review")
        compare(h.stack.currentScreen.properties.deckId, rowNamed(h, "Anatomy").id)
        h.stack.back()
        compare(deckScreenIn(h, "beside"), deck)
        deck.navigation.back()
        compare(h.screen.selectedDeckId, "")
        tryCompare(h.screen, "deckScreen", null)
        openDeck(h, "Anatomy")
        tryVerify(() => deckScreenIn(h, "beside") !== null)
        mouseClick(findVisible(h.screen, "backButton"))
        compare(h.screen.selectedDeckId, "")
        verify(findChild(h.screen, "overviewPane").visible)
    }

    function headerOf(h, name) { return findChild(h.screen, name) }

    // The header's toggle hides the deck column; the overview then shows
    // the deck list and the create-or-import menu, and the toggle offers
    // to show the decks again. The choice outlives a narrower window.
    function test_m_the_header_toggle_hides_and_shows_the_deck_column() {
        const h = loaded()
        const column = findChild(h.screen, "deckColumn")
        const columnToggle = findChild(findChild(h.screen, "deckColumnHeader"), "deckColumnToggle")
        const overviewHeader = findChild(h.screen, "overviewHeader")
        const overviewToggle = findChild(overviewHeader, "deckColumnToggle")
        compare([columnToggle.tip, columnToggle.spokenName], ["Hide Decks", "Hide deck list"])
        verify(findVisible(findChild(h.screen, "deckColumnHeader"), "addMenuButton") !== null)
        compare(findVisible(overviewHeader, "addMenuButton"), null)
        verify(!findChild(h.screen, "overviewDeckList").visible)

        mouseClick(columnToggle)
        tryVerify(() => !column.visible)
        compare([overviewToggle.tip, overviewToggle.spokenName], ["Show Decks", "Show deck list"])
        tryCompare(overviewToggle.contentItem, "rotation", 180)
        verify(findVisible(overviewHeader, "addMenuButton") !== null)
        verify(findChild(h.screen, "overviewDeckList").visible)
        // The screen's entrance grows it from 0.97 for half a second after
        // it loads: the overview reaches the edge when it has grown.
        const overviewPane = findChild(h.screen, "overviewPane")
        tryVerify(() => overviewPane.mapToItem(h, 0, 0).x <= 0, 5000,
                  "the overview starts at " + overviewPane.mapToItem(h, 0, 0).x)

        h.width = 800
        verify(findChild(h.screen, "singleColumn").visible)
        h.width = 1440
        verify(h.screen.deckColumnHidden)
        verify(!column.visible)

        mouseClick(overviewToggle)
        tryVerify(() => column.visible && column.x === 10)
        compare(overviewToggle.tip, "Hide Decks")
        compare(findVisible(overviewHeader, "addMenuButton"), null)
        verify(!findChild(h.screen, "overviewDeckList").visible)
    }

    // Hidden by the keyboard, the deck column takes its toggle away: the
    // keyboard goes on to the toggle that shows it again, or with a deck
    // beside to that deck's way back to the list, ringed.
    function test_m2_hiding_the_deck_column_by_keys_keeps_the_keyboard_data() {
        return [{ tag: "overview", deck: "", lands: "overviewHeader" },
                { tag: "deck beside", deck: "Anatomy", lands: "deckDetailColumn" }]
    }
    function test_m2_hiding_the_deck_column_by_keys_keeps_the_keyboard(data) {
        const h = loaded()
        if (data.deck !== "") {
            openDeck(h, data.deck)
            tryVerify(() => deckScreenIn(h, "beside") !== null)
        }
        const columnToggle = findChild(findChild(h.screen, "deckColumnHeader"), "deckColumnToggle")
        columnToggle.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryVerify(() => !findChild(h.screen, "deckColumn").visible)
        const focused = h.Window.activeFocusItem
        verify(focused !== null, "the keyboard went nowhere")
        let inTarget = false
        for (let node = focused; node; node = node.parent) if (node.objectName === data.lands) inTarget = true
        verify(inTarget, "the keyboard is on " + focused + " (" + focused.objectName + ")")
        verify(focused.activeFocusOnTab, "the keyboard is on no stop")
        verify(findChild(focused, "focusRing").visible, "no ring where the keyboard went")
        keyClick(Qt.Key_Return)
        if (data.deck === "") tryVerify(() => findChild(h.screen, "deckColumn").visible)
        else compare(h.screen.selectedDeckId, "")
    }

    // Going back from the deck beside by keys hands the keyboard to the
    // deck's row in the column, or, with the column hidden, to the toggle
    // that shows it again; the way back goes with the deck's screen.
    function test_m3_going_back_from_the_deck_beside_by_keys_keeps_the_keyboard_data() {
        return [{ tag: "deck column shown", hide: false, lands: "deckRow_" },
                { tag: "deck column hidden", hide: true, lands: "overviewHeader" }]
    }
    function test_m3_going_back_from_the_deck_beside_by_keys_keeps_the_keyboard(data) {
        const h = loaded()
        const anatomy = rowNamed(h, "Anatomy")
        openDeck(h, "Anatomy")
        tryVerify(() => deckScreenIn(h, "beside") !== null)
        if (data.hide) {
            mouseClick(findChild(findChild(h.screen, "deckColumnHeader"), "deckColumnToggle"))
            tryVerify(() => !findChild(h.screen, "deckColumn").visible)
        }
        findChild(findChild(h.screen, "deckDetailColumn"), "backButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(h.screen.selectedDeckId, "")
        const focused = h.Window.activeFocusItem
        verify(focused !== null, "the keyboard went nowhere")
        const target = data.lands === "deckRow_" ? data.lands + anatomy.id : data.lands
        let inTarget = false
        for (let node = focused; node; node = node.parent) if (node.objectName === target) inTarget = true
        verify(inTarget, "the keyboard is on " + focused + " (" + focused.objectName + ")")
        verify(focused.activeFocusOnTab && focused.visible, "the keyboard is on no stop")
    }

    function cleanup() { TravikAccessibility.reduceMotion = false }

    // With reduced motion the column hides and shows, and the toggle turns,
    // at once.
    function test_n_with_reduced_motion_the_deck_column_changes_at_once() {
        const h = loaded()
        TravikAccessibility.reduceMotion = true
        const column = findChild(h.screen, "deckColumn")
        const overviewToggle = findChild(findChild(h.screen, "overviewHeader"), "deckColumnToggle")
        mouseClick(findChild(findChild(h.screen, "deckColumnHeader"), "deckColumnToggle"))
        verify(!column.visible)
        compare(overviewToggle.contentItem.rotation, 180)
        waitForRendering(h.screen)  // the overview lays itself out anew, wider
        mouseClick(overviewToggle)
        verify(column.visible)
        compare(column.x, 10)
        compare(overviewToggle.contentItem.rotation, 0)
    }

    // The tiles and cards that lead to the statistics shrink and glow while
    // pressed, and still lead there when released.
    Component { id: statsSpy; SignalSpy { signalName: "statsRequested" } }
    function test_o_the_ways_to_the_statistics_pulse_and_still_lead_there_data() {
        return [{ tag: "retention tile", pulse: "retentionTile", button: "" },
                { tag: "activity card", pulse: "activityHeatmapPulse", button: "activityHeatmapCard" },
                { tag: "forecast card", pulse: "reviewForecastPulse", button: "reviewForecastCard" }]
    }
    function test_o_the_ways_to_the_statistics_pulse_and_still_lead_there(data) {
        const h = loaded()
        h.width = 800
        h.height = 600
        tryVerify(() => findVisible(h.screen, data.pulse) !== null)
        const pulse = findVisible(h.screen, data.pulse)
        const button = data.button === "" ? pulse : findChild(pulse, data.button)
        verify(button !== null)
        tryVerify(() => pulse.height > 0 && button.height === pulse.height)
        const flickable = findChild(h.screen, "singleColumnScroll").contentItem
        const top = pulse.mapToItem(flickable.contentItem, 0, 0).y
        flickable.contentY = Math.max(0, Math.min(top - 16, flickable.contentHeight - flickable.height))
        waitForRendering(h.screen)
        const spy = createTemporaryObject(statsSpy, testCase, { target: h.screen })
        mousePress(button)
        tryVerify(() => pulse.glow > 0, 2000, "no pulse")
        mouseRelease(button)
        compare(spy.count, 1)
    }

    // Each of the three deck lists hands every choice on a deck to the
    // screen, naming the deck: the deck column's, the overview's while the
    // column is hidden, and the single column's.
    Component { id: requestSpy; SignalSpy {} }
    function test_p_every_deck_list_hands_its_choices_to_the_screen_data() {
        return [{ tag: "deck column", width: 1440, columnHidden: false, place: "deckColumn" },
                { tag: "overview", width: 1440, columnHidden: true, place: "overviewDeckList" },
                { tag: "single column", width: 800, columnHidden: false, place: "singleColumn" }]
    }
    function test_p_every_deck_list_hands_its_choices_to_the_screen(data) {
        const h = loaded()
        h.width = data.width
        h.screen.deckColumnHidden = data.columnHidden
        const list = findVisible(findChild(h.screen, data.place), "deckList")
        verify(list !== null, "no deck list shows in " + data.place)
        const deck = rowNamed(h, "Default")
        // The choice of a deck comes last: its screen then takes the overview's place.
        const choices = [
            { signal: "studyRequested", make: () => list.study(deck.id), args: [deck.id] },
            { signal: "deleteRequested", make: () => list.deleteRequested(deck), args: [deck] },
            { signal: "shareRequested", make: () => list.share(deck), args: [deck] },
            { signal: "createRequested", make: () => list.newFolder(), args: ["folder"] },
            { signal: "moveRequested", make: () => list.moveRequested(deck), args: [deck] },
            { signal: "deckDropped", make: () => list.dropped("no-such-deck", deck.id), args: ["no-such-deck", deck.id] },
            { signal: "deckSelected", make: () => list.selected(deck.id), args: [deck.id] }
        ]
        for (const choice of choices) {
            const spy = createTemporaryObject(requestSpy, testCase, { target: h.screen, signalName: choice.signal })
            choice.make()
            compare(spy.count, 1, choice.signal)
            compare(Array.from(spy.signalArguments[0]), choice.args, choice.signal)
        }
    }

    // A failure stands in for the content: the warning, "Something went
    // wrong" over the error itself, and "Try Again", which loads again.
    function test_z_a_failure_shows_the_error_block_until_try_again() {
        const h = loaded()
        h.screen.viewModel.importFile(fixturesDir + "/no-such-deck.apkg")
        tryVerify(() => h.screen.viewModel.error !== "" && !h.screen.viewModel.isLoading, 10000)
        const block = findVisible(h.screen, "dashboardError")
        verify(block !== null)
        compare(findChild(block, "dashboardErrorSymbol").name, "exclamationmark.triangle.fill")
        verify(Qt.colorEqual(findChild(block, "dashboardErrorSymbol").color, TravikColor.warning))
        compare(findChild(block, "dashboardErrorTitle").text, "Something went wrong")
        const text = findChild(block, "dashboardErrorText")
        compare(text.text, h.screen.viewModel.error)
        verify(Qt.colorEqual(text.color, TravikColor.textSecondary))
        mouseClick(findChild(block, "dashboardRetry"))
        tryVerify(() => h.screen.viewModel.error === "" && !h.screen.viewModel.isLoading, 10000)
        verify(findVisible(h.screen, "dashboardError") === null)
    }
}
