// The Insights tab: the segment bar over the overview (the statistics with
// the scope picker, tiles and streak above and the forecast below), the
// card browser and the knowledge map. Leaving a segment discards it. Every
// request to show cards goes through the model's hand-off, which the browse
// segment applies once. Showing the tab starts the knowledge-index build;
// the tab's end stops it.
import QtQuick
import Travik.UI
import Travik.Shell
import Travik.Features.Insights
import Travik.Features.Browser
import Travik.Features.KnowledgeMap
import Travik.Features.Explanations

Item {
    id: screen

    required property AppServices services
    property var navigation: null
    readonly property string title: "Insights"
    property InsightsViewModel viewModel: InsightsViewModel { services: screen.services }

    objectName: "insightsScreen"

    // The tab host hands the screen its navigation only after building it,
    // so the question waits for the overlays it is shown in.
    property bool consentAsked: false
    Component.onCompleted: {
        viewModel.startAutomaticKbIndexBuild()
        askIndexConsent()
    }
    onNavigationChanged: askIndexConsent()
    Component.onDestruction: viewModel.cancelKbIndexBuild()

    Connections {
        target: screen.viewModel
        function onAiProviderSettingsRequested() { screen.openAiProviderSettings() }
    }

    function openAiProviderSettings() {
        if (navigation) navigation.push("aiProviderSettings")
    }

    // Once, before card text first leaves the app for a model.
    function askIndexConsent() {
        if (consentAsked || !viewModel.needsIndexConsent || !navigation || !navigation.overlays) return
        consentAsked = true
        navigation.overlays.showDialog({
            title: "Index your cards?",
            message: screen.viewModel.indexRouteIsLocal
                     ? "Insights can group your cards by topic and question type. To do that, the text of your cards is sent to the model server set in Settings \u203a AI provider."
                     : "Insights can group your cards by topic and question type. To do that, the text of your cards is sent to Travik's AI service.",
            actions: [
                { title: "Not Now", role: "cancel", action: function() { screen.viewModel.answerIndexConsent(false) } },
                { title: "Index My Cards", role: "default", action: function() { screen.viewModel.answerIndexConsent(true) } }
            ]
        })
    }

    // The screen fades and rises into place each time it is shown, unless
    // the tab's host says its own slide brings it in.
    property alias transitionOwnsEntrance: entrance.transitionOwnsEntrance
    PageEntrance {
        id: entrance
        objectName: "insightsEntrance"
        anchors.fill: parent

        UnderlineTabBar {
            id: segmentBar
            objectName: "insightsSegments"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 44
            tabs: screen.viewModel.segments
            activeIndex: screen.viewModel.segmentIndex
            accessibilityName: "Insights section"
            onTabActivated: (index) => screen.viewModel.selectSegment(screen.viewModel.segments[index].id)
        }

        Loader {
            id: segmentContent
            objectName: "segmentContent"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: segmentBar.bottom
            anchors.topMargin: TravikSpacing.xs
            anchors.bottom: parent.bottom
            sourceComponent: ({ overview: overviewSegment, browse: browseSegment,
                                graph: graphSegment })[screen.viewModel.segment]
        }

        Component {
            id: overviewSegment
            StatsView {
                objectName: "insightsOverview"
                viewModel: screen.viewModel.statsViewModel
                appState: screen.services.appState
                overlays: screen.navigation ? screen.navigation.overlays : null
                header: Component { InsightsHeader { viewModel: screen.viewModel } }
                footer: Component { InsightsForecastCard { viewModel: screen.viewModel } }
                // The section shrinks and glows while pressed; its rows and
                // "See all" keep their clicks.
                struggling: Component {
                    TapPulse {
                        objectName: "strugglingPulse"
                        implicitHeight: weakSpotsSection.visible ? weakSpotsSection.implicitHeight : 0
                        StrugglingSection {
                            id: weakSpotsSection
                            width: parent.width
                            services: screen.services
                            overlays: screen.navigation ? screen.navigation.overlays : null
                            viewModel: WeakSpotsViewModel { services: screen.services; Component.onCompleted: load() }
                            onSeeAllRequested: if (screen.navigation) screen.navigation.push("weakSpots")
                        }
                    }
                }
                onOpenCard: (cardId) => screen.viewModel.openInBrowser({ cardId: cardId })
            }
        }

        Component {
            id: browseSegment
            BrowserView {
                id: browser
                objectName: "insightsBrowser"
                services: screen.services
                navigation: screen.navigation
                viewModel: BrowserViewModel { services: screen.services }
                Component.onCompleted: {
                    if (screen.viewModel.hasPendingBrowseFilter) {
                        browser.viewModel.search.applyBrowseFilter(screen.viewModel.pendingBrowseFilter)
                        screen.viewModel.clearPendingBrowseFilter()
                    } else {
                        browser.viewModel.search.load()
                    }
                    browser.viewModel.lookups.loadTagsIfNeeded()
                    browser.viewModel.lookups.loadKbStatusIfNeeded()
                }
            }
        }

        Component {
            id: graphSegment
            KnowledgeMapView {
                overlays: screen.navigation ? screen.navigation.overlays : null
                onAiProviderSettingsRequested: screen.openAiProviderSettings()
                viewModel: KnowledgeMapViewModel { services: screen.services }
                sharedWeakSpots: screen.viewModel.weakSpotsReport
                onOpenInBrowserFilter: (filter) => screen.viewModel.openInBrowser(filter)
            }
        }
    }
}
