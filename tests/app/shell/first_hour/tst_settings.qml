import QtQuick
import QtQuick.Controls
import QtTest

// A new user changes their study settings in the real window: the Settings
// tab by clicks, a daily limit by keys (still there when the tab is opened
// again, so the core stored it), a step list typed wrong and right, the
// display switches, a PIN set up (stored where a keychain runs, said so
// where none does), "Reset to Defaults" and "Check for Updates…"; and,
// where a keychain runs, fingerprint unlock from its switch to the lock.
WholeAppWalk {
    id: walk
    name: "Settings"

    function openSettings() {
        click("tabButton_settings")
        return waitFor("settingsScroll")
    }
    function openSection(title) {
        const header = waitFor("section:" + title)
        scrollTo(header)
        mouseClick(header)
    }
    function scrollTo(item) {
        const scroller = find("settingsScroll")
        const y = item.mapToItem(scroller.contentItem, 0, 0).y
        scroller.contentY = Math.max(0, Math.min(y - 40, scroller.contentHeight - scroller.height))
        wait(50)
    }

    // With a keychain: "Change PIN" and "Remove PIN" ask for the current
    // PIN first; switching the lock off and cancelling leaves it on.
    function changeAndRemovePin(pinSwitch) {
        // Biometric unlock is offered where the computer can recognise the
        // user (a reader with an enrolled finger); elsewhere its switch is
        // off and says why.
        const biometric = waitFor("switch:Biometric Unlock")
        scrollTo(biometric)
        tryVerify(function() { return biometric.enabled || biometric.parent.caption !== "" }, slow)
        compare(biometric.enabled, biometric.parent.caption === "")
        if (!biometric.enabled) verify(!biometric.checked)
        shot("settings-05-biometric")
        scrollTo(pinSwitch)

        click("row:Change PIN")
        tryCompare(waitFor("pinSetupHeading"), "text", "Enter your current PIN", slow)
        type("0000")
        tryCompare(waitFor("pinSetupError"), "text", "Incorrect PIN. Try again.", slow)
        type("1234")
        tryCompare(waitFor("pinSetupHeading"), "text", "Enter a new PIN", slow)
        type("5678")
        tryCompare(waitFor("pinSetupHeading"), "text", "Confirm your PIN", slow)
        type("5678")
        tryVerify(function() { return find("pinSetupEntry") === null && find("pinSetupHeading") === null }, slow)

        mouseClick(pinSwitch)
        waitFor("pinRemovalEntry")
        shot("settings-06-pin-removal")
        click("pinRemovalCancel")
        tryVerify(function() { return find("pinRemovalEntry") === null }, slow)
        tryVerify(function() { return pinSwitch.checked }, slow, "cancelling put the switch back on")

        click("row:Remove PIN")
        waitFor("pinRemovalEntry")
        type("1234")
        tryCompare(waitFor("pinRemovalError"), "text", "Incorrect PIN. Try again.", slow)
        type("5678")
        tryVerify(function() { return find("pinRemovalEntry") === null }, slow)
        tryVerify(function() { return !pinSwitch.checked }, slow)
    }

    function test_settings() {
        openFreshWindow()
        passFirstRun()
        openSettings()
        shot("settings-01-closed")

        // New cards per day: 20 down to 5, three steps of 5.
        openSection("Daily limits")
        const newCards = waitFor("stepper:New cards per day: ")
        mouseClick(newCards)
        for (let i = 0; i < 3; ++i) keyClick(Qt.Key_Down)
        compare(newCards.value, 5)

        // Steps: a wrong list shows the hint and is not kept; a right one is.
        openSection("Learning")
        const steps = waitFor("steps:Learning steps (min)")
        scrollTo(steps)
        mouseClick(steps)
        steps.selectAll()
        type("1, x")
        const hint = waitFor("stepsHint:Learning steps (min)")
        compare(hint.text, "Enter minutes separated by commas, e.g. 1, 10")
        shot("settings-02-steps-hint")
        steps.selectAll()
        type("[2, 20]")
        tryVerify(function() { return find("stepsHint:Learning steps (min)") === null }, slow)

        // Leaving the tab before the autosave and coming back at once reads
        // what the core stored: nothing waiting is lost or read stale.
        click("tabButton_dashboard")
        openSettings()
        openSection("Daily limits")
        tryCompare(waitFor("stepper:New cards per day: "), "value", 5, slow)
        openSection("Learning")
        tryCompare(waitFor("steps:Learning steps (min)"), "text", "2, 20", slow)

        // Display switches are stored as the review reads them.
        openSection("Display")
        const tap = waitFor("switch:Click card to show answer")
        scrollTo(tap)
        mouseClick(tap)
        verify(tap.checked)
        for (const title of ["Scheduling", "Optimize scheduling", "AI provider", "AI usage", "Experimental",
                             "Appearance", "Notifications", "Sound & music", "Account", "Security", "About",
                             "Diagnostics", "Danger zone"]) {
            openSection(title)
        }
        find("settingsScroll").contentY = 0
        shot("settings-03-all-open")

        // What the open sections say under their rows.
        for (const title of ["Optimize scheduling", "Learning", "Experimental", "Display", "Diagnostics"]) {
            const header = waitFor("section:" + title)
            if (!header.parent.expanded) openSection(title)
            tryVerify(function() { return header.parent.expanded }, slow, title + " does not open")
        }
        compare(waitFor("optimizeDescription").text, "Personalize the FSRS scheduler to your own memory by re-fitting its parameters from your review history. Needs at least 100 reviews.")
        compare(waitFor("steps:Relearning steps (min)").placeholderText, "10")
        compare(waitFor("steps:Learning steps (min)").placeholderText, "1, 10")
        for (const [title, caption] of [
                 ["Knowledge-graph teaching", "When you tap Explain, ground the lesson in your own cards that share this card's theme, instead of the whole deck. Experimental \u2014 quality varies by how your deck is tagged."],
                 ["Start reviews in deep focus", "Mutes mascot reactions and celebration sounds during review. The moon button in a session can always change it."],
                 ["Two-way sync (experimental)", "Pulls cloud changes and pushes local edits on every sync. Off means this device uploads once and never again."]]) {
            compare(waitFor("switch:" + title).parent.caption, caption, title)
        }
        compare(waitFor("switch:Two-way sync (experimental)").Accessible.description,
                "Enables pull-and-merge delta sync. Experimental until multi-device convergence is validated.")

        // A PIN: the set-up sheet asks twice; a mismatch starts again.
        const pinSwitch = waitFor("switch:Require PIN on launch")
        scrollTo(pinSwitch)
        mouseClick(pinSwitch)
        const sheet = waitFor("pinSetupEntry")
        type("1234")
        tryCompare(waitFor("pinSetupHeading"), "text", "Confirm your PIN", slow)
        type("9999")
        tryCompare(waitFor("pinSetupError"), "text", "PINs don't match. Try again.", slow)
        tryCompare(waitFor("pinSetupHeading"), "text", "Enter a new PIN", slow)
        shot("settings-04-pin-setup")
        type("1234")
        tryCompare(waitFor("pinSetupHeading"), "text", "Confirm your PIN", slow)
        type("1234")
        // Stored where a keychain runs; said so (and nothing stored) where none does.
        tryVerify(function() {
            const heading = find("pinSetupHeading"), error = find("pinSetupError")
            return (heading && heading.text === "PIN set successfully") || (error && error.text.startsWith("Failed to save PIN"))
        }, slow)
        const stored = find("pinSetupHeading").text === "PIN set successfully"
        shot("settings-05-pin-answer")
        if (!stored) {
            click("pinSetupCancel")
            tryVerify(function() { return !pinSwitch.checked }, slow, "cancelling put the switch back")
        } else {
            // "PIN set successfully", then the sheet closes by itself.
            tryVerify(function() { return find("pinSetupHeading") === null }, slow)
            verify(pinSwitch.checked)
            changeAndRemovePin(pinSwitch)
        }

        // "Reset to Defaults": the limits go back, the switches keep theirs.
        const reset = waitFor("row:Reset to Defaults")
        scrollTo(reset)
        mouseClick(reset)
        compare(waitFor("dialogTitle").text, "Reset all settings to defaults?")
        click("dialogAction_Reset to defaults")
        tryCompare(waitFor("stepper:New cards per day: "), "value", 20, slow)
        compare(waitFor("steps:Learning steps (min)").text, "1, 10")
        verify(waitFor("switch:Click card to show answer").checked)

        // "Check for Updates…" says how the check went: this copy has no
        // update feed and no download page configured.
        const check = waitFor("row:Check for Updates\u2026")
        scrollTo(check)
        mouseClick(check)
        tryCompare(waitFor("toastMessage"), "text", "Travik can't check for updates: no update feed is configured.", slow)
        shot("settings-07-update-check")

        // Music: where it plays, and a volume that moves in steps of 5 %.
        const music = waitFor("switch:Background Music")
        scrollTo(music)
        mouseClick(music)
        compare(waitFor("musicScopeTitle").text, "Play music")
        const volume = waitFor("musicVolume")
        scrollTo(volume)
        compare(volume.Accessible.name, "Music volume, 35 percent")  // a new user's volume
        volume.forceActiveFocus()
        keyClick(Qt.Key_Right)
        tryVerify(function() { return volume.Accessible.name === "Music volume, 40 percent" }, slow, volume.Accessible.name)
        verify(Math.abs(Number(firstHour.storedSetting("travik.audio.music.volume")) - 0.40) < 1e-9, "one step is 0.05")
        scrollTo(music)
        mouseClick(music)
        verify(!music.checked)
        closeWindow()
    }

    // With a fingerprint reader the biometric switch is offered; switched
    // on, the next launch's lock asks for the finger, which opens it;
    // removing the PIN switches it off again. Only where a keychain stores
    // the PIN.
    function test_settings_fingerprint() {
        openFreshWindow()
        passFirstRun()
        firstHour.offerFingerprint()
        openSettings()
        openSection("Security")
        const pinSwitch = waitFor("switch:Require PIN on launch")
        scrollTo(pinSwitch)
        mouseClick(pinSwitch)
        waitFor("pinSetupEntry")
        type("2468")
        tryCompare(waitFor("pinSetupHeading"), "text", "Confirm your PIN", slow)
        type("2468")
        tryVerify(function() {
            const heading = find("pinSetupHeading"), error = find("pinSetupError")
            return (heading && heading.text === "PIN set successfully") || (error && error.text.startsWith("Failed to save PIN"))
        }, slow)
        if (find("pinSetupHeading").text !== "PIN set successfully") {
            click("pinSetupCancel")
            closeWindow()
            skip("no keychain stores the PIN here")
        }
        tryVerify(function() { return find("pinSetupHeading") === null }, slow)

        const biometric = waitFor("switch:Biometric Unlock")
        scrollTo(biometric)
        tryVerify(function() { return biometric.enabled }, slow, "the reader is not offered")
        compare(biometric.parent.caption, "")
        verify(!biometric.checked)
        mouseClick(biometric)
        verify(biometric.checked)
        compare(String(firstHour.storedSetting("travik_biometric_enabled")), "true")
        shot("settings-08-fingerprint-switch")

        openWindowAgain()
        waitFor("lockBiometricButton")
        tryVerify(function() { return firstHour.fingerprintChecks() === 1 }, slow, "the lock does not ask for the finger")
        shot("settings-09-fingerprint-lock")
        verify(firstHour.touchFingerprint())
        tryVerify(function() { return find("tabButton_settings") !== null }, slow, "the finger does not open the lock")

        openSettings()
        openSection("Security")
        click("row:Remove PIN")
        waitFor("pinRemovalEntry")
        type("2468")
        tryVerify(function() { return find("pinRemovalEntry") === null }, slow)
        compare(String(firstHour.storedSetting("travik_biometric_enabled")), "false")
        closeWindow()
    }
}
