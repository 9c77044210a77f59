// The report of an Anki package import: a header with the deck name, the
// share button (the summary card as a 1280x720 image) and the close
// button; the summary card and one expandable row per category; a footer
// that starts studying the imported deck (`studyRequested(deckId)`), or
// closes the report when there is nothing to study. Every close control
// emits `dismissed()`; closing the sheet and opening the study session are
// the presenter's business.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Sharing

FocusScope {
    id: view

    required property ImportReportViewModel report
    signal dismissed()
    signal studyRequested(string deckId)
    // Whether the presenter can open a study session; without one the
    // footer only closes the report.
    property bool studyAvailable: true
    readonly property bool canStudy: studyAvailable && report.state !== ImportReportViewModel.Failure
                                     && report.studyDeckId !== ""

    objectName: "importReportView"

    // Coming on screen: the success sound, unless the import failed.
    Component.onCompleted: {
        if (report.state === ImportReportViewModel.Failure) {
            TravikHaptics.perform("generic")
            return
        }
        TravikHaptics.perform("levelChange")
        MascotSounds.play("achievementUnlock")
    }
    implicitWidth: 640
    implicitHeight: 720

    // Renders the summary card alone at 640x360, twice the size in pixels,
    // and has the report save it as a PNG at `url` (a "file:" URL or a
    // path); the report's shareImageMessage then says where it went or why
    // it did not.
    function saveShareImage(url) {
        shareCard.visible = true
        const started = shareCard.grabToImage(function(result) {
            shareCard.visible = false
            view.report.saveShareImage(url, result.image)
        }, Qt.size(1280, 720))
        if (!started) {
            shareCard.visible = false
            view.report.saveShareImage(url, undefined)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        GlassPanel {
            Layout.fillWidth: true
            implicitHeight: 76
            RowLayout {
                anchors.fill: parent
                anchors.margins: TravikSpacing.lg
                Text {
                    Layout.fillWidth: true
                    text: view.report.deckName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TravikFont.titleRounded
                    color: TravikColor.textPrimary
                }
                KeyboardButton {
                    objectName: "shareReportButton"
                    implicitWidth: 44
                    implicitHeight: 44
                    Accessible.name: "Share import report"
                    Accessible.description: "Saves the summary as an image"
                    onClicked: view.openSaveDialog()
                    contentItem: SymbolIcon { name: "photo"; size: 22; color: TravikColor.accent }
                    background: Item {}
                }
                KeyboardButton {
                    objectName: "closeReportButton"
                    implicitWidth: 44
                    implicitHeight: 44
                    Accessible.name: "Close import report"
                    onClicked: view.dismissed()
                    contentItem: SymbolIcon { name: "xmark.circle.fill"; size: 22; color: TravikColor.textMuted }
                    background: Item {}
                }
            }
        }

        Flickable {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: bodyColumn.implicitHeight + 48
            ScrollBar.vertical: TravikScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: bodyColumn
                x: 24
                y: 24
                width: body.width - 48
                spacing: TravikSpacing.xl

                ImportReportHero {
                    objectName: "reportHero"
                    Layout.fillWidth: true
                    report: view.report
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater {
                        model: view.report.rows
                        delegate: ReportCategoryRow {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            category: modelData
                            position: index
                            last: index === view.report.rows.length - 1
                        }
                    }
                }
            }
        }

        GlassPanel {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 32
            ColumnLayout {
                id: footer
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: TravikSpacing.sm
                Text {
                    objectName: "shareImageResult"
                    visible: text !== "" && !view.report.isSavingShareImage
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.report.shareImageMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: view.report.shareImageFailed ? TravikColor.danger : TravikColor.textSecondary
                }
                Text {
                    objectName: "reportMergedCards"
                    visible: text !== ""
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.report.mergedCardsNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
                Text {
                    objectName: "reportRepeatedDecks"
                    visible: text !== ""
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.report.repeatedDecksNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.warning
                }
                Text {
                    objectName: "reportFailureMessage"
                    visible: view.report.state === ImportReportViewModel.Failure
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: view.report.failureMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.danger
                }
                LiquidButton {
                    objectName: "reportDoneButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: view.report.state !== ImportReportViewModel.Loading
                    variant: view.report.state === ImportReportViewModel.Failure ? "outline" : "primary"
                    text: view.report.state === ImportReportViewModel.Failure ? "Close"
                          : view.canStudy ? "Start reviewing" : "Done"
                    onClicked: view.canStudy ? view.studyRequested(view.report.studyDeckId) : view.dismissed()
                }
                IndeterminateBar {
                    visible: view.report.state === ImportReportViewModel.Loading
                    Layout.fillWidth: true
                }
            }
        }
    }

    // The card the share button renders; shown only while it is grabbed.
    ImportReportHero {
        id: shareCard
        objectName: "reportShareCard"
        visible: false
        width: 640
        height: 360
        z: -1
        report: view.report
    }

    // The dialog opens in the home folder with the deck's name filled in.
    function openSaveDialog() {
        const file = view.report.suggestedImageFile.toString()
        saveDialog.currentFolder = file.slice(0, file.lastIndexOf("/"))
        saveDialog.selectedFile = view.report.suggestedImageFile
        saveDialog.open()
    }

    TravikSaveDialog {
        id: saveDialog
        title: "Save the import summary"
        defaultSuffix: "png"
        nameFilters: ["PNG image (*.png)"]
        onAccepted: view.saveShareImage(selectedFile)
    }
}
