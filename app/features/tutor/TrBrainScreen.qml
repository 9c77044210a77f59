// The "trbrain" tab and the "tutor" route: the effort picker, the sub-tab
// bar and the three sub-tabs. The chat and the generation screen are built
// once and keep their work across switches; the explanation picker is new
// on every visit. Generation is another feature's route ("generate"); until
// it exists the sub-tab says so.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Shell
import Travik.Features.Tutor

Item {
    id: screen

    required property AppServices services
    property var navigation: null
    readonly property string title: "TrBrain"
    readonly property bool compact: TravikLayout.layoutTier === "compact"
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property url generateUrl: services.catalog.routeUrl("generate")

    objectName: "trBrainScreen"
    // Set by the tab's host when its slide already brings the screen in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance

    TrBrainViewModel { id: tabModel; services: screen.services }
    ChatViewModel { id: chatModel; services: screen.services }

    // The generation screen reloads its documents, then its decks, each
    // time it comes on screen.
    function refreshGenerate() {
        const item = generateLoader.item
        if (!item || !item.viewModel) return
        if (typeof item.viewModel.loadDocuments === "function") item.viewModel.loadDocuments()
        if (typeof item.viewModel.loadDecks === "function") item.viewModel.loadDecks()
    }
    readonly property bool generateShown: visible && tabModel.activeTab === "generate"
    onGenerateShownChanged: if (generateShown) refreshGenerate()

    function openExplanation(cardId, deckId) {
        const url = services.catalog.routeUrl("explainCard")
        if (!navigation || url.toString() === "") return
        navigation.overlays.openSheet(Qt.createComponent(url), { services: services, cardId: cardId, deckId: deckId })
    }

    PageEntrance {
        id: entrance
        objectName: "trBrainEntrance"
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: screen.compact ? 0 : 32
            anchors.rightMargin: screen.compact ? 0 : 32
            anchors.topMargin: screen.compact ? 8 : 24
            anchors.bottomMargin: screen.compact ? 0 : 16
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: screen.compact ? 16 : 0
                Layout.rightMargin: screen.compact ? 16 : 0
                Layout.bottomMargin: screen.compact ? 4 : 8
                Item { Layout.fillWidth: true }
                EffortPicker {
                    objectName: "effortPicker"
                    efforts: tabModel.efforts
                    effort: tabModel.effort
                    onEffortPicked: raw => tabModel.effort = raw
                }
            }

            TrBrainTabBar {
                objectName: "trBrainTabBar"
                Layout.fillWidth: true
                Layout.bottomMargin: screen.compact ? 4 : 16
                Layout.preferredHeight: screen.compact ? 36 : 44
                tabs: tabModel.tabs
                activeIndex: tabModel.activeIndex
                onTabActivated: index => tabModel.activeIndex = index
            }

            Item {
                id: content
                Layout.fillWidth: true
                Layout.fillHeight: true

                ChatPanelView {
                    objectName: "chatPanel"
                    anchors.fill: parent
                    visible: tabModel.activeTab === "chat"
                    opacity: visible ? 1 : 0
                    Behavior on opacity { enabled: !screen.reduceMotion; NumberAnimation { duration: TravikMotion.duration("quickFade"); easing.type: Easing.OutQuad } }
                    viewModel: chatModel
                    effort: tabModel.effort
                }

                Loader {
                    id: generateLoader
                    objectName: "generateLoader"
                    anchors.fill: parent
                    visible: tabModel.activeTab === "generate"
                    Component.onCompleted: {
                        if (screen.generateUrl.toString() !== "")
                            setSource(screen.generateUrl, { services: screen.services })
                        else
                            sourceComponent = generateUnavailable
                    }
                    onLoaded: {
                        // The tab's host arrives after the screen is built.
                        if ("navigation" in item) item.navigation = Qt.binding(() => screen.navigation)
                        if (screen.generateShown) screen.refreshGenerate()
                    }
                }

                Loader {
                    id: explainLoader
                    objectName: "explainLoader"
                    anchors.fill: parent
                    active: tabModel.activeTab === "explain"
                    sourceComponent: ExplainPickerView {
                        viewModel: ExplainPickerViewModel { services: screen.services }
                        onExplainRequested: (cardId, deckId) => screen.openExplanation(cardId, deckId)
                    }
                }
            }
        }
    }

    Component {
        id: generateUnavailable
        EmptyStateView {
            objectName: "generateUnavailable"
            icon: "rectangle.stack.badge.plus"
            title: "Generate"
            bodyText: "Drafting cards from your documents is not available yet."
            style: "info"
            mascotMood: "thinking"
        }
    }
}
