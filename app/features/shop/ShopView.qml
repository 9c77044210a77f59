// The gem shop: the balance (with refresh and how to earn), the dressing
// room where the mascot wears what is equipped, where gems come from, and
// the shelves: starter decks, consumables and cosmetics. A purchase is
// confirmed in the application's dialog; failures show as a toast, a failed
// starter install as the "Download Failed" dialog.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell
import Travik.Mascot
import Travik.Features.Shop

Item {
    id: view

    required property ShopViewModel viewModel
    required property StarterShelfViewModel shelf
    property var navigation: null
    property var appState: null
    property int dressingRoomTapTrigger: 0
    property string dressingRoomReaction: ""
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property int columns: TravikLayout.layoutTier === "compact" ? 1
                                   : TravikLayout.layoutTier === "regularSmall" ? 2 : 3
    readonly property var accessories: viewModel.equippedAccessories
    readonly property string equippedKey: accessories.slice().sort().join(",")
    readonly property bool doubleGemsActive: viewModel.doubleGemsExpiresAt.getTime() > clock.now
    readonly property bool narrowBalance: width < 720

    objectName: "shopView"

    // Re-reads the boost's state once a second, so its badge and label follow.
    Timer {
        id: clock
        property double now: TravikClock.now().getTime()
        interval: 1000
        repeat: true
        running: view.visible
        onTriggered: now = TravikClock.now().getTime()
    }

    Component.onCompleted: {
        viewModel.load()
        shelf.loadInstalled()
        shelf.loadCardCounts()
    }

    // ---- reactions to the models ----------------------------------------
    Connections {
        target: view.viewModel
        function onPurchaseErrorChanged() {
            const text = view.viewModel.purchaseError
            if (text === "") return
            const message = view.viewModel.purchaseErrorIsShortfall
                ? "Not enough gems for this purchase. Earn gems by completing reviews, hitting daily streaks, and clearing daily goals."
                : text
            if (view.appState) view.appState.showToast(message, "warning")
            view.viewModel.clearPurchaseError()
        }
        function onHapticRequested(pattern) { TravikHaptics.perform(pattern) }
    }
    Connections {
        target: view.shelf
        function onDownloadErrorChanged() {
            const text = view.shelf.downloadError
            if (text === "" || !view.navigation || !view.navigation.overlays) return
            view.navigation.overlays.showDialog({
                title: view.shelf.downloadErrorTitle,
                message: text,
                actions: [{ title: "OK", role: "cancel", action: function() { view.shelf.clearDownloadError() } }]
            })
        }
        function onHapticRequested(pattern) { TravikHaptics.perform(pattern) }
    }
    onEquippedKeyChanged: {
        dressingRoomReaction = ""
        Qt.callLater(function() { view.dressingRoomReaction = "bounce" })
    }

    function askToBuy(itemId) {
        if (!navigation || !navigation.overlays) return
        navigation.overlays.showDialog({
            title: viewModel.purchaseTitle(itemId),
            message: viewModel.purchaseMessage(itemId),
            actions: [
                { title: "Buy", role: "primary", action: function() { view.viewModel.purchase(itemId) } },
                { title: "Cancel", role: "cancel", action: function() {} }
            ]
        })
    }

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "shopEntrance"
        anchors.fill: parent

        Flickable {
            id: scroller
            objectName: "shopScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: page.implicitHeight + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: TravikScrollBar {}

            ColumnLayout {
                id: page
                x: 16
                y: 8
                width: scroller.width - 32
                spacing: TravikSpacing.xl

                // ---- balance ----------------------------------------------------
                GlassPanel {
                    objectName: "balancePanel"
                    Layout.fillWidth: true
                    Layout.preferredHeight: balance.implicitHeight + 32
                    elevated: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: view.doubleGemsActive ? view.viewModel.balanceLabel() : "Gem balance: " + view.viewModel.gems

                    ColumnLayout {
                        id: balance
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: TravikSpacing.sm
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: TravikSpacing.sm
                            Row {
                                spacing: TravikSpacing.sm
                                SymbolIcon { name: "diamond.fill"; size: 28; color: TravikColor.infoBlue; anchors.verticalCenter: parent.verticalCenter }
                                Column {
                                    spacing: TravikSpacing.xxs
                                    Text {
                                        objectName: "shopGems"
                                        text: String(view.viewModel.gems)
                                        textFormat: Text.PlainText
                                        font: TravikFont.largeTitleRounded
                                        color: TravikColor.textPrimary
                                    }
                                    Text { text: "Gems"; font: TravikFont.footnote; color: TravikColor.textSecondary }
                                }
                            }
                            Loader {
                                active: !view.narrowBalance && view.doubleGemsActive
                                visible: active
                                sourceComponent: badgeComponent
                            }
                            Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                            CapsuleButton {
                                objectName: "shopRefresh"
                                symbol: "arrow.clockwise"
                                enabled: !view.viewModel.isLoading
                                Accessible.name: "Refresh shop"
                                Accessible.description: "Re-fetches the shop catalog and your purchases"
                                onClicked: {
                                    view.viewModel.load()
                                    view.shelf.loadInstalled()
                                    view.shelf.loadCardCounts()
                                }
                            }
                            CapsuleButton {
                                objectName: "shopEarn"
                                symbol: "sparkles"
                                text: "Earn"
                                Accessible.name: "How to earn gems"
                                Accessible.description: "Shows ways to earn gems through reviews and streaks"
                                onClicked: if (view.appState) view.appState.showToast(
                                    "Complete reviews, hit daily streaks, and clear daily goals to earn gems. The Stats tab tracks your gem history.",
                                    "info")
                            }
                        }
                        Loader {
                            active: view.narrowBalance && view.doubleGemsActive
                            visible: active
                            sourceComponent: badgeComponent
                        }
                    }
                }

                // ---- dressing room ----------------------------------------------
                GlassPanel {
                    objectName: "shop.dressingRoom"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(72, room.implicitHeight) + 32
                    RowLayout {
                        id: room
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: TravikSpacing.lg
                        KeyboardButton {
                            objectName: "dressingRoomMascot"
                            implicitWidth: 72
                            implicitHeight: 72
                            Accessible.name: view.accessories.length === 0 ? "Travik the elephant mascot"
                                : "Travik the elephant mascot wearing " + view.accessories.length + " accessory"
                                  + (view.accessories.length === 1 ? "" : " items")
                            onClicked: view.dressingRoomTapTrigger += 1
                            background: Item {}
                            contentItem: MascotView {
                                objectName: "dressingRoomMascotView"
                                mood: view.appState && view.appState.mascot ? view.appState.mascot.mood : "happy"
                                size: 72
                                showDialogue: false
                                showMoodOverlay: false
                                equippedAccessories: view.accessories
                                externalTapTrigger: view.dressingRoomTapTrigger
                                interactionLevel: "basic"
                                eventReaction: view.dressingRoomReaction
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: TravikSpacing.xs
                            Text {
                                objectName: "dressingRoomTitle"
                                text: view.accessories.length === 0 ? "Dress me up!" : "Looking sharp!"
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                            }
                            Text {
                                Layout.fillWidth: true
                                text: view.accessories.length === 0
                                      ? "Cosmetics you buy and equip show up on me — everywhere in the app."
                                      : "Equipped cosmetics follow me to every screen. Click me for a twirl."
                                font: TravikFont.footnote
                                color: TravikColor.textTertiary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: "Gems are earned by studying — they're never bought with real money."
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                    wrapMode: Text.Wrap
                }

                // ---- shelves ----------------------------------------------------
                SectionHeader { text: "STARTER DECKS" }
                Text {
                    objectName: "starterShelfUnavailable"
                    visible: !view.shelf.available
                    Layout.fillWidth: true
                    text: "Starter decks come from Travik's server, which isn't set up on this computer."
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                    wrapMode: Text.Wrap
                }
                GridLayout {
                    visible: view.shelf.available
                    Layout.fillWidth: true
                    columns: view.columns
                    rowSpacing: TravikSpacing.lg
                    columnSpacing: TravikSpacing.lg
                    Repeater {
                        model: view.shelf.available ? view.shelf.subjects : []
                        delegate: StarterDeckCard {
                            required property var modelData
                            subject: modelData
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            installed: view.shelf.installedSubjects.indexOf(modelData.id) >= 0
                            isDownloading: view.shelf.downloadingSubject === modelData.id
                            isAnyDownloading: view.shelf.downloadingSubject !== ""
                            progress: isDownloading ? view.shelf.downloadProgress : 0
                            progressText: view.shelf.progressText(progress)
                            downloadLabel: view.shelf.downloadLabel(modelData.name)
                            cardCountText: view.shelf.cardCountTexts[modelData.id] || ""
                            onDownloadRequested: view.shelf.download(modelData.id)
                        }
                    }
                }

                EmptyStateView {
                    visible: view.viewModel.consumables.length === 0 && view.viewModel.cosmetics.length === 0
                             && !view.viewModel.isLoading
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? 320 : 0
                    Layout.topMargin: 48
                    Layout.bottomMargin: 48
                    icon: "bag"
                    title: "Shop unavailable"
                    bodyText: "We couldn't load the shop right now. Check your connection and pull to refresh."
                    style: "info"
                    mascotMood: "worried"
                }

                SectionHeader { text: "CONSUMABLES"; visible: view.viewModel.consumables.length > 0 }
                ItemGrid {
                    cards: view.viewModel.consumables
                    Layout.fillWidth: true
                }
                SectionHeader { text: "COSMETICS"; visible: view.viewModel.cosmetics.length > 0 }
                ItemGrid {
                    cards: view.viewModel.cosmetics
                    Layout.fillWidth: true
                }
            }
        }

        component SectionHeader: Text {
            font.family: TravikFont.label10Bold.family
            font.pixelSize: TravikFont.label10Bold.pixelSize
            font.weight: Font.Bold
            font.letterSpacing: 2
            color: TravikColor.textTertiary
        }

        component ItemGrid: GridLayout {
            id: grid
            property var cards: []
            visible: cards.length > 0
            columns: view.columns
            rowSpacing: TravikSpacing.lg
            columnSpacing: TravikSpacing.lg
            Repeater {
                model: grid.cards.length
                delegate: ShopItemCard {
                    required property int index
                    card: grid.cards[index]
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onPurchaseRequested: view.askToBuy(card.id)
                    onEquipRequested: view.viewModel.equip(card.id)
                    onUnequipRequested: view.viewModel.unequip(card.id)
                    onUseRequested: view.viewModel.use(card.id)
                }
            }
        }

        component CapsuleButton: AbstractButton {
            id: capsule
            property string symbol: ""
            implicitHeight: 32
            implicitWidth: Math.max(32, capsuleRow.implicitWidth + (text === "" ? 16 : 32))
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: height / 2
                color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.15)
                border.width: 1
                border.color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.35)
                opacity: capsule.enabled ? 1 : 0.5
            }
            contentItem: Item {
                Row {
                    id: capsuleRow
                    anchors.centerIn: parent
                    spacing: TravikSpacing.xs
                    SymbolIcon { name: capsule.symbol; size: 12; color: TravikColor.accent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        visible: capsule.text !== ""
                        text: capsule.text
                        font: TravikFont.label12Semibold
                        color: TravikColor.accent
                    }
                }
            }
        }

        Component {
            id: badgeComponent
            DoubleGemsTimerBadge { viewModel: view.viewModel; expiresAt: view.viewModel.doubleGemsExpiresAt }
        }
    }
}
