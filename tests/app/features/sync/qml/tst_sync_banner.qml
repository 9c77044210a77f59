// A learner signs in on the dashboard: the first backup's banner runs to
// "Sync complete" and hides; a failing run raises the alert once, "Later"
// keeps the failure row and tapping it retries; with the server stopped the
// offline row shows. Each row and the alert is saved as a picture at
// 1440x900 and 800x600 when TRAVIK_SCREENSHOT_DIR is set.
import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Dashboard
import Travik.Features.Sync
import "qrc:/travik/shell"

TestCase {
    id: testCase
    name: "SyncBanner"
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
                services: testServices
            }
            OverlayHost {
                id: overlays
                anchors.fill: parent
                z: 10
            }
        }
    }

    function save(item, name) {
        if (syncTest.shotsDir === "") return
        for (const size of [[1440, 900], [800, 600]]) {
            item.width = size[0]
            item.height = size[1]
            waitForRendering(item)
            let saved = false
            item.grabToImage(function(result) {
                saved = result.saveToFile(syncTest.shotsDir + "/sync-" + name + "-" + size[0] + "x" + size[1] + ".png")
            })
            tryVerify(() => saved, 5000)
        }
        item.width = 1440
        item.height = 900
    }

    function title(h) { return findChild(h.screen, "syncBannerTitle").text }
    // The row's symbol is one the symbol font draws, not the unknown name's "?".
    function verifyIconDrawn(h) {
        const icon = findChild(h.screen, "syncBannerIcon")
        verify(TravikSymbols.isKnown(icon.name), "the " + findChild(h.screen, "syncBanner").kind + " row's symbol \"" + icon.name + "\" has no glyph")
    }
    function bannerShown(h) { return findChild(h.screen, "syncBanner").kind !== "" }
    function alertOf(h) {
        const top = h.overlays.topOverlay
        return top && top.objectName === "overlayDialog" ? top : null
    }

    function test_first_backup_failure_alert_and_offline() {
        syncTest.addDeck("Bones", 3)
        const h = createTemporaryObject(harness, testCase, { width: 1440, height: 900 })
        const service = findChild(h.screen, "syncBannerHost").service
        verify(service !== null)
        verify(!bannerShown(h), "nothing to show before a sign-in")

        syncTest.signIn()
        tryVerify(() => bannerShown(h), 10000)
        const running = ["Starting backup…", "Backing up"]
        verify(running.indexOf(title(h)) >= 0 || title(h) === "Sync complete", title(h))
        tryCompare(findChild(h.screen, "syncBannerTitle"), "text", "Sync complete", 60000)
        verifyIconDrawn(h)
        save(h, "complete")
        tryVerify(() => !bannerShown(h), 6000, "the success row hides itself")

        // A refused run: the alert once, with the reason; "Later" keeps the row.
        syncTest.failRequests("/rest/v1/decks", 400)
        service.syncNow()
        tryVerify(() => alertOf(h) !== null, 30000)
        const alert = alertOf(h)
        compare(alert.title, "Sync failed. Retry?")
        verify(alert.message.indexOf("The server refused the cloud copy") === 0, alert.message)
        compare(title(h), "Sync paused. Click to retry.")
        verifyIconDrawn(h)
        save(h, "alert")
        alert.cancel()
        tryVerify(() => alertOf(h) === null)
        compare(title(h), "Sync paused. Click to retry.")
        verifyIconDrawn(h)
        save(h, "failure")

        // Tapping the row retries: a new run, which fails again and asks again.
        // (the failing run can be over before a poll sees it running: the
        // new alert is what shows that it ran). The tap waits for the
        // alert's exit to finish, as a person's would.
        wait(600)
        waitForRendering(h.screen)
        mouseClick(findChild(h.screen, "syncBannerTitle"))
        tryVerify(() => alertOf(h) !== null, 30000)
        syncTest.clearFailures()
        alertOf(h).run(alertOf(h).actions[0])
        tryVerify(() => service.phase === "complete" || service.phase === "linkedExisting", 60000)
        tryCompare(findChild(h.screen, "syncBannerTitle"), "text", "Your decks are already backed up", 5000)
        verifyIconDrawn(h)
        save(h, "linked")
        verify(alertOf(h) === null, "a success raises nothing")

        // The server stopped: the offline row, no alert.
        syncTest.stopServer()
        service.syncNow()
        tryCompare(findChild(h.screen, "syncBannerTitle"), "text", "You're offline", 60000)
        compare(findChild(h.screen, "syncBannerSubtitle").text, "We'll back up automatically when you reconnect.")
        verify(alertOf(h) === null)
        verifyIconDrawn(h)
        save(h, "offline")
        syncTest.startServer()
    }
}
