// What a shared deck carries, and the switch that adds the sender's review
// progress to an exported file (a change drops a file exported before).
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Sharing

Rectangle {
    id: options

    required property ShareDeckViewModel model

    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: TravikColor.surfaceFill
    border.width: 1
    border.color: TravikColor.surfaceFillStrong

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: TravikSpacing.xs
        Row {
            spacing: 6
            SymbolIcon { name: "info.circle"; size: 12; color: TravikColor.textSecondary }
            Text { text: "What gets shared"; font: TravikFont.captionBold; color: TravikColor.textSecondary }
        }
        Text {
            Layout.fillWidth: true
            objectName: "whatGetsSharedText"
            // True to what each form carries: a code has room for text only.
            text: "Cards with their pictures and sounds leave this device in the .travik file; "
                  + "a share code carries the cards' text only, without pictures or sounds. "
                  + "Personal review history is NOT included by default."
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
        TravikToggle {
            objectName: "includeSchedulingToggle"
            Layout.fillWidth: true
            Layout.topMargin: TravikSpacing.xs
            text: "Include my review progress"
            checked: options.model.includeScheduling
            onToggled: {
                options.model.includeScheduling = checked
                options.model.discardExport()
            }
        }
        Text {
            Layout.fillWidth: true
            text: options.model.includeScheduling
                  ? "Recipient will inherit your scheduling, due dates, and FSRS difficulty for each card."
                  : "Recipient starts with a fresh review timeline."
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
    }
}
