// The statistics page: the header slot, the range panel, then by phase a
// progress indicator, the error, the empty state or the sections, and the
// footer slot under the sections. The header and the range panel stay in
// every phase, so an empty range or scope can always be changed back. Each
// show of the page loads it again.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Insights

Item {
    id: view

    required property StatsViewModel viewModel
    property Component header: null
    property Component footer: null
    // The weak cards and decks, under the statistics in every phase.
    property Component struggling: null
    // The application state ("Start a review session" selects the dashboard).
    property var appState: null
    // The overlay host of the start-date sheet.
    property var overlays: null
    signal openCard(string cardId)

    readonly property string phase: viewModel.loadPhase
    readonly property var stagger: viewModel.staggerIndices
    readonly property bool compact: TravikLayout.layoutTier === "compact"
    readonly property real sideInset: compact ? 16 : 32

    Component.onCompleted: viewModel.load()
    onVisibleChanged: if (visible) viewModel.load()

    Flickable {
        id: page
        objectName: "statsPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 8 + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        Column {
            id: column
            x: view.sideInset
            y: 8
            width: page.width - 2 * view.sideInset
            spacing: TravikSpacing.xl

            StaggerItem {
                index: view.stagger.header
                width: column.width
                visible: view.header !== null
                Loader { width: parent.width; sourceComponent: view.header }
            }
            RefreshErrorBanner {
                width: column.width
                visible: view.phase === "content" && view.viewModel.error !== ""
                viewModel: view.viewModel
            }
            StaggerItem {
                index: view.stagger.range
                width: column.width
                RangeSelectorPanel {
                    width: parent.width
                    viewModel: view.viewModel
                    onStartSheetRequested: view.openStartSheet()
                }
            }
            Loader {
                id: phaseContent
                objectName: "phaseContent"
                width: column.width
                sourceComponent: ({ loading: loadingState, error: errorState, empty: emptyState,
                                    content: sections })[view.phase]
                // Each new phase fades in, at once under reduce motion.
                onLoaded: if (!TravikAccessibility.reduceMotion) phaseFade.restart()
                NumberAnimation {
                    id: phaseFade
                    target: phaseContent
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: TravikMotion.duration("reviewFade")
                    easing.type: Easing.OutCubic
                }
            }
            Loader {
                width: column.width
                sourceComponent: view.struggling
            }
            StaggerItem {
                index: view.stagger.footer
                width: column.width
                visible: view.footer !== null && view.phase === "content"
                Loader { width: parent.width; sourceComponent: view.footer }
            }
        }
    }

    function openStartSheet() {
        if (!overlays) return null
        return overlays.openSheet(startSheet, { viewModel: view.viewModel })
    }

    Component {
        id: startSheet
        StartFromSheet {}
    }

    Component {
        id: loadingState
        Item {
            objectName: "statsLoading"
            implicitHeight: 160
            BusyIndicator {
                anchors.centerIn: parent
                running: true
                scale: 1.5
                palette.dark: TravikColor.accent
            }
        }
    }

    Component {
        id: errorState
        Column {
            objectName: "statsError"
            spacing: TravikSpacing.lg
            topPadding: TravikSpacing.xl
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "exclamationmark.triangle.fill"
                size: 48
                color: TravikColor.warning
            }
            Text {
                width: parent.width
                text: "Couldn't load your stats"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }
            Text {
                width: parent.width - 64
                x: 32
                text: "Check your connection and try again. If this keeps happening, contact support."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            Text {
                objectName: "statsErrorDetail"
                width: parent.width - 64
                x: 32
                text: view.viewModel.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            LiquidButton {
                objectName: "tryAgainButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Try Again"
                enabled: !view.viewModel.isLoading
                onClicked: view.viewModel.load()
            }
        }
    }

    Component {
        id: emptyState
        Item {
            objectName: "statsEmpty"
            implicitHeight: empty.implicitHeight + 32
            EmptyStateView {
                id: empty
                anchors.fill: parent
                anchors.margins: TravikSpacing.lg
                icon: "chart.bar"
                title: "No reviews yet"
                bodyText: "Every review you complete builds this screen \u2014 retention, forecasts, and your weak spots."
                mascotMood: "encouraging"
                primaryCTA: ({ label: "Start a review session",
                               action: function() { if (view.appState) view.appState.selectTab("dashboard") } })
            }
        }
    }

    Component {
        id: sections
        StatsSections {
            viewModel: view.viewModel
            onOpenCard: (cardId) => view.openCard(cardId)
        }
    }
}
