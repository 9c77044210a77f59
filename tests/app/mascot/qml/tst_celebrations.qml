import QtQuick
import QtTest
import Travik.UI
import Travik.Mascot

Item {
    id: root
    width: 800
    height: 600

    Rectangle { anchors.fill: parent; color: "#141629" }

    Component { id: levelUp; LevelUpOverlay {} }
    Component { id: perfectDay; PerfectDayOverlay {} }
    Component { id: comeback; ComebackOverlay {} }
    Component { id: milestone; MilestoneCelebrationOverlay {} }
    Component { id: banner; StreakFreezeNotificationBanner { width: root.width } }

    SignalSpy { id: dismissSpy; signalName: "dismissed" }

    TestCase {
        name: "Celebrations"
        when: windowShown

        function shot(name) {
            if (shotDir === "") return
            grabImage(root).save(shotDir + "/" + name + ".png")
        }
        function cleanup() {
            TravikAccessibility.reduceMotion = false
            dismissSpy.clear()
        }

        function test_levelUpShowsGemsAndTurnsCelebrating() {
            const popup = createTemporaryObject(levelUp, root, { newLevel: 3, bonusGems: 200 })
            compare(findChild(popup, "levelUpGems").text, "200 gems collected")
            compare(popup.Accessible.name, "Level up. You are now level 3. 200 gems collected.")
            tryCompare(popup, "moodPhase", "celebrating", 3000)
            compare(MascotSounds.requested[MascotSounds.requested.length - 1], "achievementUnlock")
            wait(1200)
            shot("popup-level-up")
            dismissSpy.target = popup
            mouseClick(findChild(popup, "levelUpAwesome"))
            compare(dismissSpy.count, 1)
        }

        function test_perfectDayBackdropTapDismisses() {
            const popup = createTemporaryObject(perfectDay, root, { cardsReviewed: 12 })
            compare(popup.Accessible.name, "Perfect day. All 12 cards complete.")
            tryCompare(popup, "ribbonOffset", 0, 3000)
            wait(600)
            shot("popup-perfect-day")
            dismissSpy.target = popup
            mouseClick(root, 20, 20)  // over the glow and confetti
            compare(dismissSpy.count, 1)
        }

        function test_comebackMessagesAndMoods() {
            const rows = [[6, "I missed you these last 6 days."], [7, "A whole week! Welcome back."],
                          [13, "A whole week! Welcome back."], [14, "It's been 14 days. I missed you."]]
            for (const row of rows) {
                const popup = createTemporaryObject(comeback, root, { daysAway: row[0] })
                compare(findChild(popup, "comebackMessage").text, row[1])
                popup.destroy()
            }
            const popup = createTemporaryObject(comeback, root, { daysAway: 14 })
            compare(popup.moodPhase, "pleading")
            tryCompare(popup, "moodPhase", "happy", 5000)
            shot("popup-comeback")
        }

        function test_reduceMotionShowsEachPopupComplete() {
            TravikAccessibility.reduceMotion = true
            const popup = createTemporaryObject(levelUp, root, { newLevel: 2, bonusGems: 100 })
            compare(popup.moodPhase, "celebrating")
            compare(popup.levelScale, 1)
            compare(popup.heroScale, 1)
            shot("popup-level-up-reduced-motion")
            const back = createTemporaryObject(comeback, root, { daysAway: 4 })
            compare(back.moodPhase, "happy")
        }

        function test_milestones() {
            const rows = [
                { days: 7, title: "1 Week Streak!", freeze: false },
                { days: 30, title: "1 Month Streak!", freeze: false },
                { days: 100, title: "100 Day Streak!", freeze: true },
                { days: 42, title: "42 Day Streak!", freeze: false },
            ]
            for (const row of rows) {
                const popup = createTemporaryObject(milestone, root, { milestone: row.days, bonusGems: 0 })
                compare(findChild(popup, "milestoneTitle").text, row.title)
                compare(findChild(popup, "milestoneFreezeRow").visible, row.freeze, row.days)
                compare(findChild(popup, "milestoneGems").text, "+0 gems")
                compare(findChild(popup, "day7FlameScene") !== null, row.days === 7)
                popup.destroy()
            }
            const week = createTemporaryObject(milestone, root, { milestone: 7, bonusGems: 25 })
            const scene = findChild(week, "day7FlameScene")
            tryCompare(scene, "beat", 3, 3000)
            compare(MascotSounds.requested[MascotSounds.requested.length - 1], "streakMilestone")
            wait(600)
            shot("popup-milestone-7")
            week.destroy()
            const hundred = createTemporaryObject(milestone, root, { milestone: 100, bonusGems: 250 })
            compare(findChild(hundred, "milestoneFreezeLine").text, "+1 streak freeze, on me. You've earned some slack.")
            wait(800)
            shot("popup-milestone-100")
        }

        function test_flameSceneStopsWhereItIsWhenRemoved() {
            const week = createTemporaryObject(milestone, root, { milestone: 7, bonusGems: 25 })
            const scene = findChild(week, "day7FlameScene")
            compare(scene.beat, 0)
            week.destroy()
            wait(1500)  // nothing of the scene runs after it has gone
        }

        function test_bannerHidesItselfAndOnce() {
            const item = createTemporaryObject(banner, root, { streakDays: 12 })
            compare(findChild(item, "streakFreezeLine").text, "Your 12-day streak is safe.")
            shot("streak-freeze-banner")
            dismissSpy.target = item
            tryCompare(dismissSpy, "count", 1, 7000)
            wait(300)
            compare(dismissSpy.count, 1)
        }

        function test_bannerFlick() {
            const item = createTemporaryObject(banner, root, { streakDays: 5 })
            dismissSpy.target = item
            mouseDrag(item, 100, 30, 0, -30)  // not far enough: springs back
            tryCompare(item, "dragOffset", 0, 3000)
            compare(dismissSpy.count, 0)
            mouseDrag(item, 100, 30, 0, -60)
            tryCompare(dismissSpy, "count", 1, 2000)
        }
    }
}
