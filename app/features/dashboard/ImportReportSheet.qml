// What a deck file import did: a package's decks, cards, media, reviews and
// tags and the cards that failed with the first reasons (an archive's
// cards alone), and every media file the cards name that did not arrive,
// with why and the cards that name it. Closing it ends the pending report.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Mascot

FocusScope {
    id: sheet

    required property var report     // DashboardViewModel.lastImportReport
    signal closeRequested()
    signal closed()

    implicitWidth: 480
    implicitHeight: body.implicitHeight + 48
    objectName: "importReportSheet"
    Keys.onEscapePressed: closeRequested()
    // Only an import that brought cards in has a report: it sounds its success.
    Component.onCompleted: {
        TravikHaptics.perform("levelChange")
        MascotSounds.play("achievementUnlock")
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: TravikSpacing.xl
        spacing: TravikSpacing.md
        Text {
            width: parent.width
            text: sheet.report.deckName || "Imported deck"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: TravikFont.title3Bold
            color: TravikColor.textPrimary
        }
        Text {
            width: parent.width
            text: sheet.report.fileName || ""
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: TravikFont.footnote
            color: TravikColor.textMuted
        }
        Repeater {
            // An archive's report counts its cards alone.
            model: [
                ["Decks", sheet.report.decks], ["Cards imported", sheet.report.cards],
                ["Cards failed", sheet.report.failed], ["Media files", sheet.report.media],
                ["Reviews", sheet.report.reviews], ["Tags", sheet.report.tags], ["Warnings", sheet.report.warnings]
            ].filter(function(row) { return row[1] !== undefined })
            Item {
                required property var modelData
                objectName: "reportCount_" + modelData[0]
                width: body.width
                height: 22
                Text { text: modelData[0]; font: TravikFont.body; color: TravikColor.textSecondary }
                Text { anchors.right: parent.right; text: String(modelData[1] || 0); font: TravikFont.bodySemibold; color: TravikColor.textPrimary }
            }
        }
        Text {
            objectName: "reportMergedCards"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.report.mergedCards || ""
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        Repeater {
            model: (sheet.report.errors || []).slice(0, 3)
            Text {
                required property var modelData
                width: body.width
                wrapMode: Text.Wrap
                text: modelData
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.warning
            }
        }
        Text {
            visible: leftOut.count > 0
            width: parent.width
            text: "Media files left out"
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        // Built as it scrolls: a hostile file may name many.
        ListView {
            id: leftOut
            objectName: "reportLeftOutMedia"
            visible: count > 0
            width: parent.width
            height: Math.min(contentHeight, 180)
            clip: true
            spacing: TravikSpacing.sm
            model: sheet.report.leftOutMedia || []
            delegate: Column {
                required property var modelData
                width: ListView.view.width
                spacing: TravikSpacing.xxs
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: modelData.summary
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.warning
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: modelData.detail
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
            }
        }
        LiquidButton {
            objectName: "closeImportReport"
            anchors.right: parent.right
            text: "Done"
            onClicked: sheet.closeRequested()
        }
    }
}
