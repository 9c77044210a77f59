import QtQuick
import QtTest
import Travik.UI
import Travik.Mascot
import Travik.Features.Sharing

// The sharing screens over a real store: a share code, a .travik file and
// an Anki package imported through the import sheet; the share sheet's QR
// code; starter decks from the local server. A deck that came in sounds
// its success; a refused code does not.
Rectangle {
    id: root
    width: 760
    height: 860
    color: "#0A0A19"  // the sheet frame's colour, for pictures

    SignalSpy {
        id: sounds
        target: MascotSounds
        signalName: "requestedChanged"
    }
    function lastSound() { return MascotSounds.requested[MascotSounds.requested.length - 1] }

    Component {
        id: importSheet
        ImportShareSheet { services: testServices; width: 640; height: 720 }
    }
    // A TabHost stand-in that records what the sheet pushes.
    Component {
        id: recordingNavigation
        QtObject {
            property var pushes: []
            function push(route, properties) {
                pushes = pushes.concat([{ route: route, properties: properties }])
                return null
            }
        }
    }
    Component {
        id: offlineImportSheet
        ImportShareSheet { services: offlineServices; width: 640; height: 720 }
    }
    Component {
        id: lateImportSheet
        ImportShareSheet { services: lateServices; width: 640; height: 720 }
    }
    Component {
        id: offlineStarterPanel
        StarterDecksPanel { services: offlineServices; width: 640; height: 420 }
    }
    Component {
        id: shareSheet
        ShareDeckSheet { services: testServices; width: 560; height: 760 }
    }
    Component {
        id: starterPanel
        StarterDecksPanel { services: testServices; width: 640; height: 420 }
    }

    TestCase {
        id: testCase
        name: "SharingScreens"
        when: windowShown

        function count(names, name) { return names.filter(function(n) { return n === name }).length }

        // Saves a picture of the screen when the run asks for pictures.
        function shoot(item, file) {
            if (fixtures.shotsDir === "") return
            wait(300)  // pictures only: the entrance of freshly shown parts settles
            let saved = false
            root.grabToImage(function(result) { saved = result.saveToFile(fixtures.shotsDir + "/" + file) })
            tryVerify(function() { return saved }, 5000, "saved " + file)
        }

        function visibleChild(item, name) {
            const child = findChild(item, name)
            return child !== null && child.visible
        }

        // The texts of every item named `name` below `item`, in order.
        function textsOf(item, name) {
            let found = []
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name) found.push(child.text)
                found = found.concat(textsOf(child, name))
            }
            return found
        }

        function test_1_a_share_code_made_by_the_core_imports_a_new_deck() {
            const before = count(fixtures.deckNames(), "Verbs")
            const sheet = createTemporaryObject(importSheet, root)
            verify(visibleChild(sheet, "codeForm"))
            shoot(sheet, "import-code-tab-empty.png")
            const field = findChild(sheet, "shareCodeField")
            field.text = fixtures.shareCode
            shoot(sheet, "import-code-tab.png")
            sounds.clear()
            mouseClick(findChild(sheet, "importCodeButton"))
            tryVerify(function() { return visibleChild(sheet, "importResult") }, 10000)
            compare(sounds.count, 1)
            compare(lastSound(), "achievementUnlock")
            compare(findChild(sheet, "importResultTitle").text, "Imported Verbs")
            compare(findChild(sheet, "importResultCount").text, "3 cards")
            verify(visibleChild(sheet, "openDeckButton"))
            verify(!visibleChild(sheet, "importWarnings"))
            compare(count(fixtures.deckNames(), "Verbs"), before + 1)
            shoot(sheet, "import-code-result.png")
            // "Import another deck" empties the form.
            mouseClick(findChild(sheet, "importAnotherButton"))
            verify(visibleChild(sheet, "codeForm"))
            compare(findChild(sheet, "shareCodeField").text, "")
        }

        function test_1b_a_name_the_import_cut_is_shown_on_the_result() {
            const sheet = createTemporaryObject(importSheet, root)
            findChild(sheet, "shareCodeField").text = fixtures.longNameShareCode
            mouseClick(findChild(sheet, "importCodeButton"))
            tryVerify(function() { return visibleChild(sheet, "importResult") }, 10000)
            const warnings = findChild(sheet, "importWarnings")
            verify(warnings.visible)
            compare(warnings.count, 1)
            compare(warnings.model[0].summary,
                    "Deck name \u201cLong" + "g".repeat(60) + "\u2026\u201d was cut to 256 characters")
            shoot(sheet, "import-code-result-name-cut.png")
            mouseClick(findChild(sheet, "importAnotherButton"))
            compare(warnings.count, 0)
        }

        function test_2_a_code_that_is_no_share_code_shows_its_error() {
            const sheet = createTemporaryObject(importSheet, root)
            findChild(sheet, "shareCodeField").text = "not a share code"
            sounds.clear()
            mouseClick(findChild(sheet, "importCodeButton"))
            tryVerify(function() { return visibleChild(sheet, "importErrorBanner") }, 10000)
            compare(sounds.count, 0)
            compare(findChild(sheet, "importErrorText").text,
                    "That share code doesn't look right. Double-check it and try again.")
            // Switching tab clears the error; the code stays.
            const tabs = findChild(sheet, "importTabs")
            mouseClick(tabs, 3 * tabs.width / 4, tabs.height / 2)
            tryVerify(function() { return visibleChild(sheet, "fileDropArea") })
            verify(!visibleChild(sheet, "importErrorBanner"))
            shoot(sheet, "import-file-tab.png")
            compare(sheet.viewModel.shareCode, "not a share code")
        }

        function test_3_a_travik_file_handed_to_the_sheet_imports_at_once() {
            const before = count(fixtures.deckNames(), "Capitals")
            const sheet = createTemporaryObject(importSheet, root, { filePath: fixtures.travikFile })
            const released = signalSpy.createObject(sheet, { target: sheet, signalName: "fileReleased" })
            tryVerify(function() { return visibleChild(sheet, "importResult") }, 10000)
            compare(findChild(sheet, "importResultTitle").text, "Imported Capitals")
            compare(findChild(sheet, "importResultCount").text, "2 cards")
            compare(count(fixtures.deckNames(), "Capitals"), before + 1)
            compare(released.count, 1)
            compare(released.signalArguments[0][0], fixtures.travikFile)
        }

        // A picture the file's card names but the file lacks is named on the
        // result, beside the card.
        function test_3a_a_travik_file_names_the_media_it_lacks() {
            const sheet = createTemporaryObject(importSheet, root, { filePath: fixtures.leftOutTravikFile })
            tryVerify(function() { return visibleChild(sheet, "importResult") }, 10000)
            compare(findChild(sheet, "importResultTitle").text, "Imported Organs")
            const warnings = findChild(sheet, "importWarnings")
            verify(warnings.visible)
            compare(warnings.count, 1)
            compare(warnings.model[0].summary, "\u201clungs.png\u201d was left out: not in the deck file")
            compare(warnings.model[0].detail, "Named by \u201cLungs [image]\u201d.")
            compare(textsOf(warnings, "importWarningDetail"), ["Named by \u201cLungs [image]\u201d."])
            shoot(sheet, "import-travik-media-left-out.png")
        }

        function test_3b_a_handed_file_that_is_no_deck_shows_why_and_is_let_go_once() {
            const notADeck = fixtures.scratchFile("notes.travik")
            const sheet = createTemporaryObject(importSheet, root, { filePath: notADeck })
            const released = signalSpy.createObject(sheet, { target: sheet, signalName: "fileReleased" })
            tryVerify(function() { return visibleChild(sheet, "importErrorBanner") }, 10000)
            compare(findChild(sheet, "importErrorText").text,
                    "We couldn't open that file. Make sure it's a .travik or .apkg file.")
            compare(released.count, 1)
            sheet.closed()  // the overlay host's call when the sheet goes
            compare(released.count, 1)
        }

        function test_3c_a_sheet_closed_while_waiting_for_the_library_lets_the_file_go() {
            const sheet = createTemporaryObject(offlineImportSheet, root, { filePath: fixtures.travikFile })
            const released = signalSpy.createObject(sheet, { target: sheet, signalName: "fileReleased" })
            verify(visibleChild(sheet, "fileDropArea"))  // the file tab, waiting
            sheet.closed()
            compare(released.count, 1)
            compare(released.signalArguments[0][0], fixtures.travikFile)
        }

        function test_3c2_a_handed_file_is_imported_once_the_library_opens() {
            const before = count(fixtures.deckNames(), "Capitals")
            const sheet = createTemporaryObject(lateImportSheet, root, { filePath: fixtures.travikFile })
            wait(300)  // the sheet is waiting: nothing is imported yet
            verify(visibleChild(sheet, "fileDropArea"))
            compare(count(fixtures.deckNames(), "Capitals"), before)
            fixtures.openLateLibrary()
            tryVerify(function() { return visibleChild(sheet, "importResult") }, 3000)
            compare(count(fixtures.deckNames(), "Capitals"), before + 1)
        }

        function test_3d_without_the_library_a_handed_file_fails_after_the_wait_and_is_let_go() {
            const sheet = createTemporaryObject(offlineImportSheet, root, { filePath: fixtures.travikFile })
            const released = signalSpy.createObject(sheet, { target: sheet, signalName: "fileReleased" })
            tryVerify(function() { return visibleChild(sheet, "importErrorBanner") }, 8000)
            compare(findChild(sheet, "importErrorText").text, "Your library isn't ready yet. Give it a moment and try again.")
            compare(released.count, 1)
        }

        function test_4_an_anki_package_shows_its_report() {
            const decksBefore = fixtures.deckNames().length
            sounds.clear()
            const sheet = createTemporaryObject(importSheet, root, { filePath: fixtures.apkgFile,
                                                                     fileName: "Small Deck.apkg" })
            tryVerify(function() { return findChild(sheet, "importReportView") !== null }, 20000)
            const report = findChild(sheet, "importReportView")
            tryVerify(function() { return report.visible })
            // The report sounds once as it shows; the package import itself does not.
            compare(sounds.count, 1)
            compare(lastSound(), "achievementUnlock")
            compare(findChild(report, "reportDeckName").text, "Small Deck")
            verify(findChild(report, "reportTotal").text.endsWith(" cards"))
            verify(fixtures.deckNames().length > decksBefore)
            verify(findChild(report, "reportRow4") !== null)  // five category rows
            // A row without warnings turns its chevron but opens no list.
            const cards = findChild(report, "reportRow0")
            mouseClick(findChild(cards, "reportRowButton"))
            verify(cards.expanded)
            verify(!findChild(cards, "reportRowDetails").visible)
            shoot(sheet, "import-report.png")
            // The shared summary is 1280 by 720 pixels.
            const path = fixtures.shotsDir !== "" ? fixtures.shotsDir + "/import-report-share-image.png"
                                                  : fixtures.scratchFile("share-image.png")
            const summary = report.report
            report.saveShareImage("file://" + path)
            tryVerify(function() { return !summary.isSavingShareImage && summary.shareImageMessage !== "" })
            compare(summary.shareImageMessage, "Saved the summary image to " + path)
            verify(!summary.shareImageFailed)
            verify(findChild(report, "shareImageResult").visible)
            compare(fixtures.imageSize(path).width, 1280)
            compare(fixtures.imageSize(path).height, 720)
            // A save that cannot be made says so.
            const nowhere = fixtures.scratchFile("missing-folder/summary.png")
            report.saveShareImage("file://" + nowhere)
            tryVerify(function() { return summary.shareImageFailed })
            verify(summary.shareImageMessage.startsWith("Couldn't save the summary image. " + nowhere + ": "),
                   summary.shareImageMessage)
            verify(findChild(report, "shareImageResult").visible)
            // Closing the report ends the sheet and empties its model.
            const closed = signalSpy.createObject(sheet, { target: sheet, signalName: "closeRequested" })
            mouseClick(findChild(report, "reportDoneButton"))
            compare(closed.count, 1)
            verify(!sheet.viewModel.showDiffReport)
        }

        // Every picture the package's cards name that it left out is named in
        // the Media files row with why, beside the cards that name it.
        function test_4c_media_the_package_left_out_are_named_with_why() {
            const sheet = createTemporaryObject(importSheet, root, { filePath: fixtures.leftOutApkgFile,
                                                                     fileName: "Anatomy.apkg" })
            tryVerify(function() { return findChild(sheet, "importReportView") !== null }, 20000)
            const report = findChild(sheet, "importReportView")
            tryVerify(function() { return report.visible })
            const media = findChild(report, "reportRow2")
            compare(findChild(media, "reportRowSummary").text, "1 copied (3 left out)")
            compare(findChild(media, "reportRowBadge").label, "Has warnings")
            mouseClick(findChild(media, "reportRowButton"))
            tryVerify(function() { return findChild(media, "reportRowDetails").visible })
            compare(textsOf(media, "reportWarningSummary"),
                    ["\u201cheart.png\u201d was left out: larger than the deck file said",
                     "\u201cscan.png\u201d was left out: too large to import",
                     "\u201cgone.png\u201d was left out: not in the deck file"])
            compare(textsOf(media, "reportWarningDetail"),
                    ["Named by \u201cHeart [image]\u201d and \u201cValve [image]\u201d.",
                     "Named by \u201cScan [image]\u201d.", "Named by \u201cGone [image]\u201d."])
            shoot(sheet, "import-report-media-left-out.png")
        }

        function test_4a_closing_the_report_of_a_picked_package_leaves_an_empty_form() {
            const sheet = createTemporaryObject(importSheet, root)
            findChild(sheet, "shareCodeField").text = "left over"
            sheet.viewModel.importLocalFile(fixtures.apkgFile, "Small Deck.apkg")
            tryVerify(function() { return findChild(sheet, "importReportView") !== null }, 20000)
            const report = findChild(sheet, "importReportView")
            tryVerify(function() { return report.visible })
            const closed = signalSpy.createObject(sheet, { target: sheet, signalName: "closeRequested" })
            mouseClick(findChild(report, "reportDoneButton"))
            compare(closed.count, 0)
            verify(!sheet.viewModel.showDiffReport)
            tryVerify(function() { return findChild(sheet, "importReportView") === null })
            verify(visibleChild(sheet, "importShareView"))
            verify(!visibleChild(sheet, "importResult"))
            compare(sheet.viewModel.shareCode, "")
        }

        function test_4b_start_reviewing_studies_the_imported_deck_and_a_repeat_import_says_so() {
            const navigation = createTemporaryObject(recordingNavigation, root)
            for (let round = 0; round < 2; ++round) {
                const sheet = createTemporaryObject(importSheet, root, { filePath: fixtures.apkgFile,
                                                                         fileName: "Small Deck.apkg",
                                                                         navigation: navigation })
                tryVerify(function() { return findChild(sheet, "importReportView") !== null }, 20000)
                const report = findChild(sheet, "importReportView")
                tryVerify(function() { return report.visible })
                if (round === 0) continue
                const notice = findChild(report, "reportRepeatedDecks")
                verify(notice.visible)
                verify(notice.text.startsWith("You already had a deck"), notice.text)
                const deckId = report.report.studyDeckId
                verify(deckId !== "")
                const done = findChild(report, "reportDoneButton")
                compare(done.text, "Start reviewing")
                const closed = signalSpy.createObject(sheet, { target: sheet, signalName: "closeRequested" })
                mouseClick(done)
                compare(navigation.pushes.length, 1)
                compare(navigation.pushes[0].route, "review")
                compare(navigation.pushes[0].properties.deckId, deckId)
                compare(closed.count, 1)
            }
        }

        function test_5_the_share_sheet_shows_the_cores_code_as_text_and_qr_code() {
            const sheet = createTemporaryObject(shareSheet, root, { deckId: fixtures.shareDeckId,
                                                                    deckName: "Spanish Basics" })
            tryVerify(function() { return visibleChild(sheet, "shareQrBlock") }, 10000)
            const code = fixtures.shareCodeOf(fixtures.shareDeckId)
            compare(findChild(sheet, "shareCodeText").text, code)
            verify(findChild(sheet, "shareQrCode").valid)
            compare(findChild(sheet, "shareTitle").text, "Share Spanish Basics")
            shoot(sheet, "share-sheet-qr.png")
            if (fixtures.shotsDir !== "") verify(fixtures.writeText(fixtures.shotsDir + "/share-sheet-qr.code.txt", code))
            mouseClick(findChild(sheet, "exportButton"))
            tryVerify(function() { return visibleChild(sheet, "shareFileButton") }, 10000)
            compare(findChild(sheet, "shareFileButton").text, "Share Spanish Basics.travik")
            shoot(sheet, "share-sheet-exported.png")
        }

        // After an export, the file's share button: the share symbol and
        // "Share <deck>.travik" on one line, a long name shortened inside the
        // button, on the success colour.
        function test_5c_the_share_button_after_an_export_data() {
            return [{ tag: "short name", name: "Spanish Basics", cut: false },
                     { tag: "long name", name: "Spanish Basics for the Long Summer Holidays in Andalusia and Beyond",
                       cut: true }]
        }
        function test_5c_the_share_button_after_an_export(data) {
            const sheet = createTemporaryObject(shareSheet, root, { deckId: fixtures.shareDeckId, deckName: data.name })
            tryVerify(function() { return visibleChild(sheet, "exportButton") }, 10000)
            sheet.viewModel.exportFile()
            tryVerify(function() { return visibleChild(sheet, "shareFileButton") }, 10000)
            const button = findChild(sheet, "shareFileButton")
            compare(button.text, "Share " + data.name + ".travik")
            const label = findChild(button, "capsuleLabel")
            compare(label.lineCount, 1)
            compare(label.truncated, data.cut)
            const right = label.mapToItem(button, label.width, 0).x
            verify(right <= button.width, "the label runs past the button: " + right + " of " + button.width)
        }

        // The wide actions: their symbol, drawn, before a bold black label,
        // the two centred together on the capsule's colour.
        function test_5d_the_wide_actions_data() {
            return [
                { tag: "Import Deck", sheet: importSheet, name: "importCodeButton", symbol: "square.and.arrow.down",
                  fill: TravikColor.accent, label: "Import Deck",
                  prepare: function(sheet) { findChild(sheet, "shareCodeField").text = fixtures.shareCode } },
                { tag: "Open Deck", sheet: importSheet, name: "openDeckButton", symbol: "folder", fill: TravikColor.accent,
                  label: "Open Deck",
                  prepare: function(sheet) {
                      findChild(sheet, "shareCodeField").text = fixtures.shareCode
                      mouseClick(findChild(sheet, "importCodeButton"))
                  } },
                { tag: "Export", sheet: shareSheet, name: "exportButton", symbol: "arrow.down.doc", fill: TravikColor.accent,
                  label: "Export .travik File", prepare: function(sheet) {} },
                { tag: "Share", sheet: shareSheet, name: "shareFileButton", symbol: "square.and.arrow.up",
                  fill: TravikColor.success, label: "Share Spanish Basics.travik",
                  prepare: function(sheet) {
                      tryVerify(function() { return visibleChild(sheet, "exportButton") }, 10000)
                      sheet.viewModel.exportFile()
                  } },
            ]
        }
        function test_5d_the_wide_actions(data) {
            const sheet = createTemporaryObject(data.sheet, root, data.sheet === shareSheet
                                                ? { deckId: fixtures.shareDeckId, deckName: "Spanish Basics" } : {})
            data.prepare(sheet)
            tryVerify(function() { return visibleChild(sheet, data.name) }, 10000)
            const button = findChild(sheet, data.name)
            verify(button.enabled)
            const symbol = findChild(button, "capsuleSymbol")
            const label = findChild(button, "capsuleLabel")
            compare(symbol.name, data.symbol)
            verify(symbol.visible && TravikSymbols.isKnown(symbol.name), "the symbol " + symbol.name + " has no glyph")
            compare(label.text, data.label)
            verify(label.font.bold)
            verify(Qt.colorEqual(label.color, "black") && Qt.colorEqual(symbol.color, "black"))
            verify(Qt.colorEqual(button.background.color, data.fill))
            waitForItemPolished(button.contentItem)
            const left = symbol.mapToItem(button, 0, 0).x
            const right = label.mapToItem(button, label.width, 0).x
            fuzzyCompare((left + right) / 2, button.width / 2, 1)
            verify(left < label.mapToItem(button, 0, 0).x, "the symbol is not before the label")
        }

        function test_5a_a_code_too_long_for_a_qr_code_offers_the_file_instead() {
            const sheet = createTemporaryObject(shareSheet, root, { deckId: fixtures.largeDeckId,
                                                                    deckName: "Phone Numbers" })
            tryVerify(function() { return visibleChild(sheet, "shareTooLarge") }, 10000)
            verify(!visibleChild(sheet, "shareQrBlock"))
            verify(!visibleChild(sheet, "copyCodeButton"))
            verify(visibleChild(sheet, "exportButton"))
            shoot(sheet, "share-sheet-too-large.png")
        }

        function test_5b_without_a_backend_the_starter_panel_offers_the_carried_decks() {
            const panel = createTemporaryObject(offlineStarterPanel, root)
            verify(panel.service.available)
            verify(!visibleChild(panel, "starterUnavailable"))
            verify(visibleChild(panel, "starterSubject_spanish"))
            shoot(panel, "starter-decks-offline.png")
        }

        function test_6_a_starter_deck_installs_from_the_server() {
            const before = fixtures.deckNames().length
            const panel = createTemporaryObject(starterPanel, root)
            verify(panel.service.available)
            shoot(panel, "starter-decks.png")
            fixtures.serveStarterDeck(true)
            mouseClick(findChild(panel, "starterSubject_spanish"))
            tryVerify(function() { return panel.service.phase === StarterDeckService.Success }, 20000)
            compare(findChild(panel, "starterOutcome").text, "The Spanish starter deck is in your library.")
            verify(fixtures.deckNames().length > before)
            compare(fixtures.starterFilesLeft(), 0)
        }

        function test_7_a_starter_deck_with_a_wrong_digest_is_refused_with_nothing_written() {
            const decks = fixtures.deckNames()
            const panel = createTemporaryObject(starterPanel, root)
            fixtures.serveStarterDeck(false)
            mouseClick(findChild(panel, "starterSubject_spanish"))
            tryVerify(function() { return panel.service.phase === StarterDeckService.Failure }, 20000)
            compare(findChild(panel, "starterOutcome").text, "Downloaded deck failed integrity check. Please try again.")
            compare(fixtures.deckNames(), decks)
            compare(fixtures.starterFilesLeft(), 0)
            shoot(panel, "starter-decks-refused.png")
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
