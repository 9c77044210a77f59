// The summary of an expanded card row: the card's front and back in full
// (a cloze card's deletions marked), a divider; while the reviews load, a
// spinner; then the number of reviews, the average rating, the day of the newest review, the
// interval, ease and lapses, a leech badge, the interval's growth over the
// reviews (oldest first), the reviews themselves (newest first, at most
// 20), "Fix this card" for a card that keeps failing, and the card's Edit
// and Delete actions.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI
import Travik.Features.Explanations

Column {
    id: panel

    property var reviews: []
    property int totalReviews: 0
    property string avgRating: "\u2014"
    property string lastReview: "\u2014"
    property bool isLoading: false
    // The card's row (deck_card_row): id, frontText, back, cardType,
    // intervalText, easeFigure, lapsesText, isLeech.
    property var card: ({})
    property var services: null
    property var overlays: null
    // The fix of this card: whether it qualifies, and its proposal.
    property RemediationViewModel remediation: RemediationViewModel {
        services: panel.services
        cardId: panel.card.id || ""
    }
    // Intervals after each review, oldest first.
    readonly property var intervals: reviews.slice().reverse().map(r => r.intervalAfter || 0)
    function openFix() {
        if (!overlays) return
        overlays.openSheet(proposalComponent, { viewModel: panel.remediation })
    }
    Component {
        id: proposalComponent
        RemediationProposalView {}
    }
    Connections {
        target: panel.remediation
        function onChanged() {
            if (panel.waitingForFix && !panel.remediation.isLoading) {
                panel.waitingForFix = false
                if (panel.remediation.proposal.id !== undefined) panel.openFix()
            }
        }
    }
    property bool waitingForFix: false
    Component.onCompleted: {
        opacity = 1
        if (services) remediation.checkCandidate()
    }
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal editRequested()
    signal deleteRequested()

    topPadding: TravikSpacing.md
    spacing: 10
    opacity: 0
    Behavior on opacity { enabled: !panel.reduceMotion; NumberAnimation { duration: TravikMotion.duration("quickFade") } }

    // One side of the card under its caption, every line of it.
    component SideBlock: Column {
        id: side
        property string caption: ""
        property alias text: sideText.text
        property alias textFormat: sideText.textFormat
        property alias color: sideText.color
        width: panel.width
        spacing: TravikSpacing.xs
        Text {
            text: side.caption
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
            color: TravikColor.textTertiary
        }
        Text {
            id: sideText
            objectName: "text"
            width: side.width
            wrapMode: Text.Wrap
            font: TravikFont.body
        }
    }
    SideBlock {
        objectName: "summaryFront"
        caption: "Front"
        // Card text is escaped; only a cloze card's deletions are marked.
        text: TravikText.highlightedTemplateFields(panel.card.frontText || "", panel.card.cardType === "cloze")
        textFormat: Text.StyledText
        color: TravikColor.textPrimary
    }
    SideBlock {
        objectName: "summaryBack"
        caption: "Back"
        text: panel.card.back || ""
        textFormat: Text.PlainText
        color: TravikColor.textSecondary
    }
    Rectangle {
        width: panel.width
        height: 1
        color: Qt.rgba(1, 1, 1, 0.2)
    }

    // While the reviews load: a spinner across the width, no figures.
    Item {
        width: panel.width
        height: reviewsLoading.implicitHeight
        visible: panel.isLoading
        BusyIndicator {
            id: reviewsLoading
            objectName: "reviewsLoading"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 24
            implicitHeight: 24
            padding: 0
            running: panel.isLoading
            palette.dark: TravikColor.accent
            Accessible.name: "Loading review statistics"
        }
    }

    Row {
        visible: !panel.isLoading
        spacing: TravikSpacing.md
        Repeater {
            model: [
                { name: "totalReviews", label: "Reviews", value: String(panel.totalReviews) },
                { name: "avgRating", label: "Avg Rating", value: panel.avgRating },
                { name: "lastReview", label: "Last Review", value: panel.lastReview }
            ]
            delegate: Rectangle {
                required property var modelData
                width: 132
                height: 52
                radius: TravikRadius.md
                color: TravikColor.surfaceFill
                Column {
                    anchors.centerIn: parent
                    spacing: TravikSpacing.xxs
                    Text {
                        objectName: "summary_" + parent.parent.modelData.name
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.parent.modelData.value
                        textFormat: Text.PlainText
                        font: TravikFont.label15Semibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        objectName: "summaryLabel_" + parent.parent.modelData.name
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.parent.modelData.label
                        textFormat: Text.PlainText
                        font: TravikFont.label11
                        color: TravikColor.textTertiary
                    }
                }
            }
        }
    }

    Row {
        visible: !panel.isLoading
        spacing: TravikSpacing.md
        Repeater {
            model: [
                { name: "interval", label: "Interval", value: panel.card.intervalText || "0d" },
                { name: "ease", label: "Ease", value: panel.card.easeFigure || "\u2014" },
                { name: "lapses", label: "Lapses", value: panel.card.lapsesText || "0" }
            ]
            delegate: Rectangle {
                required property var modelData
                width: 132
                height: 52
                radius: TravikRadius.md
                color: TravikColor.surfaceFill
                Column {
                    anchors.centerIn: parent
                    spacing: TravikSpacing.xxs
                    Text {
                        objectName: "summary_" + parent.parent.modelData.name
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.parent.modelData.value
                        textFormat: Text.PlainText
                        font: TravikFont.label15Semibold
                        color: TravikColor.textPrimary
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.parent.modelData.label
                        textFormat: Text.PlainText
                        font: TravikFont.label11
                        color: TravikColor.textTertiary
                    }
                }
            }
        }
    }
    Row {
        objectName: "leechBadge"
        visible: !panel.isLoading && panel.card.isLeech === true
        spacing: TravikSpacing.xs
        SymbolIcon { name: "exclamationmark.triangle.fill"; size: 11; color: TravikColor.danger; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "LEECH"
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1 })
            color: TravikColor.danger
        }
    }
    Column {
        visible: !panel.isLoading && panel.reviews.length >= 2
        width: Math.min(panel.width, 420)
        spacing: TravikSpacing.xs
        Text {
            objectName: "intervalProgressionCaption"
            text: "Interval Progression"
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1.2 })
            color: TravikColor.textTertiary
        }
        TravikLineChart {
            objectName: "intervalChart"
            width: parent.width
            height: 60
            points: panel.intervals
            yMax: Math.max(1, ...panel.intervals.map(v => Number(v) || 0))
            yMarkCount: 2
            showXLabels: false
            showPoints: true
            lineColor: TravikColor.accent
            labelFor: value => Math.round(value) + "d"
        }
    }

    Flow {
        objectName: "reviewList"
        visible: !panel.isLoading && panel.reviews.length > 0
        width: panel.width
        spacing: 6
        Repeater {
            model: panel.reviews.slice(0, 20)
            delegate: Rectangle {
                required property var modelData
                objectName: "reviewEntry"
                width: entry.implicitWidth + 16
                height: entry.implicitHeight + 6
                radius: height / 2
                color: TravikColor.ratingColor(modelData.rating, 0.18)
                Text {
                    id: entry
                    anchors.centerIn: parent
                    text: parent.modelData.rating + " \u00b7 " + parent.modelData.day
                    textFormat: Text.PlainText
                    font: TravikFont.label11
                    color: TravikColor.textSecondary
                }
            }
        }
    }

    Column {
        visible: panel.remediation.isCandidate
        width: panel.width
        spacing: TravikSpacing.xs
        KeyboardButton {
            objectName: "fixThisCardButton"
            width: Math.min(panel.width, 420)
            implicitHeight: 32
            enabled: !panel.remediation.isLoading
            Accessible.name: panel.remediation.isLoading ? "Analyzing card. Please wait." : "Fix this card with AI"
            Accessible.description: "Generates a rewrite proposal based on your review history"
            onClicked: {
                panel.waitingForFix = true
                panel.remediation.showPendingOrGenerate()
                if (panel.remediation.proposal.id !== undefined) {
                    panel.waitingForFix = false
                    panel.openFix()
                }
            }
            // Analyzing: a small spinner before the words, no way onward.
            contentItem: Row {
                spacing: TravikSpacing.sm
                BusyIndicator {
                    objectName: "fixThisCardSpinner"
                    visible: panel.remediation.isLoading
                    running: visible
                    // Without padding: the dots need the whole 16 points.
                    implicitWidth: 16
                    implicitHeight: 16
                    padding: 0
                    palette.dark: TravikColor.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
                SymbolIcon {
                    objectName: "fixThisCardSymbol"
                    visible: !panel.remediation.isLoading
                    name: "wand.and.stars"
                    size: 12
                    color: TravikColor.accent
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "fixThisCardText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.remediation.isLoading ? "Analyzing\u2026" : "Fix this card"
                    textFormat: Text.PlainText
                    font: TravikFont.label13Semibold
                    color: panel.remediation.isLoading ? TravikColor.textTertiary : TravikColor.textPrimary
                }
                SymbolIcon {
                    visible: !panel.remediation.isLoading
                    name: "chevron.right"
                    size: 11
                    color: TravikColor.textTertiary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Text {
            objectName: "fixThisCardError"
            visible: panel.remediation.error !== ""
            width: panel.width
            text: panel.remediation.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.label11
            color: TravikColor.danger
        }
    }

    Row {
        spacing: 10
        LiquidButton {
            objectName: "editCard"
            variant: "outline"
            text: "Edit"
            onClicked: panel.editRequested()
        }
        LiquidButton {
            objectName: "deleteCard"
            variant: "outline"
            text: "Delete"
            onClicked: panel.deleteRequested()
        }
    }
}
