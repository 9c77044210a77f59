import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.KnowledgeMap

// The detail of one cluster: kind, title and counts; recall and mastery
// gauges; statistic chips; its rows, each opening the browser filtered to
// it; and "Open in Browse" for the whole cluster. While loading a spinner,
// after a failure the error. Every browse action ends by closing the sheet.
FocusScope {
    id: sheet

    required property KnowledgeMapViewModel viewModel
    readonly property var detail: viewModel.detail
    // From the detail itself, so no binding sees one without the other.
    readonly property bool hasDetail: detail !== undefined && detail !== null && detail.title !== undefined
    signal openInBrowser(var filter)
    signal closeRequested()
    signal closed()

    objectName: "clusterDetailSheet"
    implicitWidth: 520
    implicitHeight: 560
    Keys.onEscapePressed: closeRequested()

    function browse(filter) {
        TravikHaptics.perform("alignment")
        openInBrowser(filter)
        closeRequested()
    }
    function healthColor(name) {
        return name === "green" ? TravikColor.green : name === "amber" ? TravikColor.amber : TravikColor.destructive
    }

    Item {
        id: titleBar
        width: parent.width
        height: 52
        Text {
            objectName: "clusterDetailTitle"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: closeButton.left
            anchors.rightMargin: TravikSpacing.md
            anchors.verticalCenter: parent.verticalCenter
            text: sheet.hasDetail ? sheet.detail.title : "Loading\u2026"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.title3Bold
            color: TravikColor.textPrimary
        }
        Button {
            id: closeButton
            objectName: "clusterDetailClose"
            anchors.right: parent.right
            anchors.rightMargin: TravikSpacing.md
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: "Close"
            // No style background: its minimum width would centre the word
            // away from the edge. The word ends 20 from the edge, as the
            // title starts 20 from the other.
            padding: TravikSpacing.sm
            background: Item {}
            onClicked: sheet.closeRequested()
            contentItem: Text {
                text: closeButton.text
                textFormat: Text.PlainText
                font: TravikFont.bodySemibold
                color: TravikColor.accent
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        clip: true

        Column {
            width: scroll.availableWidth
            padding: TravikSpacing.lg
            spacing: TravikSpacing.lg

            readonly property real inner: width - 32

            Text {
                objectName: "clusterDetailError"
                visible: !sheet.hasDetail && sheet.viewModel.detailError !== ""
                width: parent.inner
                text: sheet.viewModel.detailError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            Item {
                visible: !sheet.hasDetail && sheet.viewModel.detailError === "" && sheet.viewModel.isDetailLoading
                width: parent.inner
                height: 120
                BusyIndicator {
                    objectName: "clusterDetailSpinner"
                    anchors.centerIn: parent
                    running: parent.visible
                }
            }

            // Header.
            Column {
                visible: sheet.hasDetail
                width: parent.inner
                spacing: TravikSpacing.xs
                Row {
                    spacing: TravikSpacing.xs
                    SymbolIcon { name: sheet.hasDetail ? sheet.detail.kindSymbol : ""; size: 10; color: TravikColor.textMuted }
                    Text {
                        objectName: "clusterDetailKind"
                        text: sheet.hasDetail ? sheet.detail.kindLabel : ""
                        textFormat: Text.PlainText
                        font: TravikFont.label10Bold
                        color: TravikColor.textMuted
                    }
                }
                Text {
                    objectName: "clusterDetailHeading"
                    width: parent.width
                    text: sheet.hasDetail ? sheet.detail.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.make(18, Font.Bold, false)
                    color: TravikColor.textPrimary
                }
                Text {
                    objectName: "clusterDetailSummary"
                    text: sheet.hasDetail ? sheet.detail.summary : ""
                    textFormat: Text.PlainText
                    font: TravikFont.label11
                    color: TravikColor.textTertiary
                }
            }

            // Gauges.
            Rectangle {
                visible: sheet.hasDetail
                width: parent.inner
                height: gauges.implicitHeight + 32
                radius: TravikRadius.lg
                color: Qt.rgba(1, 1, 1, 0.036)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.10)
                Column {
                    id: gauges
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: TravikSpacing.sm
                    DetailGauge {
                        visible: sheet.hasDetail && sheet.detail.recallPresent
                        width: parent.width
                        title: "Recall now"
                        description: "Chance you'd remember these today"
                        fraction: sheet.hasDetail && sheet.detail.recallPresent ? sheet.detail.recallFraction : 0
                        percentText: sheet.hasDetail && sheet.detail.recallPresent ? sheet.detail.recallText : ""
                        tint: sheet.healthColor(sheet.hasDetail ? sheet.detail.recallHealth : "")
                    }
                    DetailGauge {
                        visible: sheet.hasDetail && sheet.detail.masteryPresent
                        width: parent.width
                        title: "Mastery"
                        description: "Cards graduated to review"
                        fraction: sheet.hasDetail && sheet.detail.masteryPresent ? sheet.detail.masteryFraction : 0
                        percentText: sheet.hasDetail && sheet.detail.masteryPresent ? sheet.detail.masteryText : ""
                        tint: sheet.healthColor(sheet.hasDetail ? sheet.detail.masteryHealth : "")
                    }
                    Text {
                        visible: sheet.hasDetail && !sheet.detail.recallPresent && !sheet.detail.masteryPresent
                        width: parent.width
                        text: "No review history here yet \u2014 study these cards and this fills in."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                }
            }

            // Chips.
            Row {
                visible: sheet.hasDetail && sheet.detail.chips.length > 0
                spacing: TravikSpacing.sm
                Repeater {
                    model: sheet.hasDetail ? sheet.detail.chips : []
                    delegate: MapChip {
                        id: chip
                        required property var modelData
                        readonly property color tint: modelData.tint === "danger" ? TravikColor.danger : TravikColor.textSecondary
                        objectName: "clusterDetailChip"
                        SymbolIcon { name: chip.modelData.icon; size: 10; color: chip.tint }
                        Text {
                            text: chip.modelData.text
                            textFormat: Text.PlainText
                            font: TravikFont.label11
                            color: chip.tint
                        }
                    }
                }
            }

            // Rows.
            Column {
                visible: sheet.hasDetail
                width: parent.inner
                spacing: TravikSpacing.sm
                Text {
                    text: sheet.hasDetail ? sheet.detail.rowsTitle : ""
                    textFormat: Text.PlainText
                    font: TravikFont.label10Bold
                    color: TravikColor.textMuted
                }
                Text {
                    objectName: "clusterDetailRowsEmpty"
                    visible: sheet.hasDetail && sheet.detail.rows.length === 0
                    width: parent.width
                    text: sheet.hasDetail ? sheet.detail.rowsEmptyMessage : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
                Repeater {
                    model: sheet.hasDetail ? sheet.detail.rows : []
                    delegate: DetailRow {
                        required property var modelData
                        required property int index
                        objectName: "clusterDetailRow_" + index
                        width: parent.width
                        row: modelData
                        tint: sheet.healthColor(modelData.valueHealth || "")
                        onClicked: sheet.browse(modelData.filter)
                    }
                }
            }

            LiquidButton {
                objectName: "openInBrowseButton"
                visible: sheet.hasDetail
                width: parent.inner
                text: "Open in Browse"
                systemImage: "list.bullet.rectangle"
                onClicked: sheet.browse(sheet.detail.browseFilter)
            }
        }
    }
}
