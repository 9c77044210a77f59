// Saves the dashboard's screens as PNG files for review by eye when
// TRAVIK_SCREENSHOT_DIR is set; otherwise every test is skipped. Also
// checks the screen with no database: the starter panel, then the empty
// dashboard, no error.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard
import "qrc:/travik/shell"

TestCase {
    id: testCase
    name: "DashboardScreenshots"
    width: 1440
    height: 900
    visible: true
    when: windowShown

    Component {
        id: harness
        Item {
            id: root
            property alias screen: screen
            property alias overlays: overlays
            // A binding, not an alias: the screen's required services are
            // then set however the harness gets its own.
            property var services: null
            Rectangle { anchors.fill: parent; color: TravikColor.deepNavy }
            QtObject {
                id: fakeNavigation
                property var overlays: overlays
                function push(route, properties) {}
            }
            DashboardScreen {
                id: screen
                anchors.fill: parent
                navigation: fakeNavigation
                services: root.services
            }
            OverlayHost {
                id: overlays
                anchors.fill: parent
                z: 10
            }
        }
    }

    function shown(services, width, height) {
        const h = createTemporaryObject(harness, testCase, { width: width, height: height, services: services })
        tryVerify(() => h.screen.viewModel.hasLoadedOnce && !h.screen.viewModel.isLoading, 10000)
        waitForRendering(h)
        return h
    }

    function save(item, name) {
        if (screenshotDir === "") return
        let saved = false
        item.grabToImage(function(result) { saved = result.saveToFile(screenshotDir + "/" + name + ".png") })
        tryVerify(() => saved, 5000)
    }

    // The starter panel first; once skipped, the empty dashboard.
    function emptyShown(width, height) {
        const h = shown(noDatabaseServices, width, height)
        const panel = findChild(h.screen, "starterDeckSetup")
        tryVerify(() => panel !== null && panel.visible, 10000)
        waitForRendering(h)
        save(h, "dashboard-starter-panel-" + width + "x" + height)
        findChild(panel, "starterSetupSkipButton").clicked()
        tryVerify(() => h.screen.showsEmptyDashboard && h.screen.arrangementOpacity === 1)
        waitForRendering(h)
        return h
    }

    function test_empty_without_a_database() {
        const h = emptyShown(1440, 900)
        compare(h.screen.viewModel.error, "")
        save(h, "dashboard-empty-1440x900")
        save(emptyShown(800, 600), "dashboard-empty-800x600")
    }

    function test_populated_split_and_single_column() {
        if (screenshotDir === "") skip("no screenshot folder")
        save(shown(testServices, 1440, 900), "dashboard-populated-1440x900")
        save(shown(testServices, 1000, 700), "dashboard-populated-1000x700")
        const small = shown(testServices, 800, 600)
        const flickable = findChild(small.screen, "singleColumnScroll").contentItem
        flickable.contentY = flickable.contentHeight - flickable.height
        waitForRendering(small)
        save(small, "dashboard-populated-800x600-end")
    }

    function test_delete_dialog_and_create_sheet() {
        if (screenshotDir === "") skip("no screenshot folder")
        const h = shown(testServices, 1440, 900)
        h.screen.deleteRequested(h.screen.viewModel.deckRows[0])
        waitForRendering(h)
        save(h, "dashboard-delete-dialog")
        h.overlays.close(h.overlays.topOverlay)
        h.screen.createRequested("deck")
        waitForRendering(h)
        save(h, "dashboard-create-sheet")
        h.overlays.close(h.overlays.topOverlay)
    }

    function test_deck_beside_and_hidden_deck_column() {
        if (screenshotDir === "") skip("no screenshot folder")
        const h = shown(testServices, 1440, 900)
        h.screen.selectedDeckId = h.screen.viewModel.deckRows[1].id
        tryVerify(() => h.screen.deckScreen !== null && !h.screen.deckScreen.viewModel.isLoading, 10000)
        waitForRendering(h)
        save(h, "dashboard-deck-beside-1440x900")
        h.screen.deckColumnHidden = true
        tryVerify(() => !findChild(h.screen, "deckColumn").visible)
        waitForRendering(h)
        save(h, "dashboard-deck-beside-column-hidden")
        h.screen.selectedDeckId = ""
        waitForRendering(h)
        save(h, "dashboard-overview-column-hidden")
    }
}
