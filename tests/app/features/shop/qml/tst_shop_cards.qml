import QtQuick
import QtTest
import Travik.UI
import Travik.Features.Shop

// The shop's item card tilts towards the pointer and pulses when pressed;
// its own buttons still take their clicks. Reduce motion: no tilt, no
// shrinking, the glow still shows.
TestCase {
    id: testCase
    name: "ShopCards"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: itemCard
        ShopItemCard {
            width: 240
            height: 300
            card: ({ id: "freeze", index: 0, accentRole: "accent", name: "Streak Freeze", description: "Keeps a day",
                     icon: "snowflake", cost: "10", state: "notOwned", canAfford: true, buyHint: "", buyLabel: "Buy Streak Freeze",
                     quantityText: "", showUse: false })
        }
    }
    SignalSpy { id: purchases; signalName: "purchaseRequested" }

    function init() { purchases.clear() }
    function cleanup() { TravikAccessibility.reduceMotion = false }

    function test_the_card_tilts_and_pulses_data() {
        return [{ tag: "motion", reduceMotion: false, moves: true },
                { tag: "reduce motion", reduceMotion: true, moves: false }]
    }
    function test_the_card_tilts_and_pulses(data) {
        TravikAccessibility.reduceMotion = data.reduceMotion
        const card = createTemporaryObject(itemCard, testCase)
        purchases.target = card
        const tilt = findChild(card, "shopItemTilt")
        const pulse = findChild(card, "shopItemPulse")
        tryCompare(card.children[0], "isVisible", true, 3000)  // arrived
        waitForRendering(card)
        mouseMove(card, 200, 60)
        tryVerify(function() { return tilt.hoverLocation.x > 0 }, 2000, "the pointer is not followed")
        compare(tilt.tilting, data.moves)
        const buy = findChild(card, "buy_freeze")
        mousePress(buy)
        tryVerify(function() { return pulse.glow > 0 }, 2000, "no glow")
        if (data.moves) tryVerify(function() { return pulse.scale < 1 }, 2000, "no shrink")
        else compare(pulse.scale, 1)
        mouseRelease(buy)
        compare(purchases.count, 1)
    }
}
