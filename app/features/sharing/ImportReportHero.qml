// The summary card of an import report: the deck, its source file, the
// total of cards and a pill for clean, warned and failed cards. Also
// rendered on its own as the 1280x720 image the report shares.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Sharing

GlassPanel {
    id: hero

    required property ImportReportViewModel report

    tier: "heavy"
    implicitHeight: Math.max(280, content.implicitHeight + 64)

    function grouped(n) { return Number(n).toLocaleString(Qt.locale(), "f", 0) }

    ColumnLayout {
        id: content
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: TravikSpacing.lg

        ColumnLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.xxs
            Text {
                objectName: "reportDeckName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: hero.report.deckName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: TravikFont.largeTitleRounded
                color: TravikColor.textPrimary
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: TravikSpacing.md
                horizontalAlignment: Text.AlignHCenter
                text: hero.report.sourceLabel
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: TravikFont.footnote
                color: TravikColor.textMuted
            }
        }

        Text {
            objectName: "reportTotal"
            Layout.alignment: Qt.AlignHCenter
            text: hero.grouped(hero.report.totalCards) + (hero.report.totalCards === 1 ? " card" : " cards")
            Accessible.name: hero.report.totalCards + (hero.report.totalCards === 1 ? " card imported" : " cards imported")
            font.family: TravikFont.family
            font.pixelSize: 48
            font.bold: true
            color: TravikColor.accent
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: TravikSpacing.lg
            ReportPill {
                objectName: "cleanCardsPill"
                visible: hero.report.cleanCards > 0
                icon: "checkmark.circle.fill"
                label: hero.grouped(hero.report.cleanCards) + " imported clean"
                tint: TravikColor.success
            }
            ReportPill {
                objectName: "warnedCardsPill"
                visible: hero.report.cardsWithWarnings > 0
                icon: "exclamationmark.triangle.fill"
                label: hero.report.cardsWithWarnings + " with warnings"
                tint: TravikColor.warning
            }
            ReportPill {
                visible: hero.report.failed > 0
                icon: "xmark.circle.fill"
                label: hero.report.failed + " failed"
                tint: TravikColor.danger
            }
        }

        Row {
            objectName: "verifiedMark"
            // Only a starter deck checked against its published digest.
            visible: hero.report.verified
            Layout.alignment: Qt.AlignHCenter
            spacing: TravikSpacing.xs
            opacity: 0.6
            Accessible.name: "Verified by Travik"
            SymbolIcon { name: "checkmark.circle.fill"; size: 12; bold: true; color: TravikColor.textMuted }
            Text { text: "Verified by Travik"; font: TravikFont.footnote; color: TravikColor.textMuted }
        }
    }
}
