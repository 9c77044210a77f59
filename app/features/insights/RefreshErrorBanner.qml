// Shown above older figures when the last reload failed.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Insights

GlassPanel {
    id: banner

    required property StatsViewModel viewModel

    objectName: "refreshErrorBanner"
    tier: "light"
    implicitHeight: row.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: "Couldn't refresh — showing your last loaded stats."
    Accessible.description: viewModel.error

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.sm
        SymbolIcon { name: "exclamationmark.triangle"; size: 14; color: TravikColor.warning }
        Text {
            Layout.fillWidth: true
            text: "Couldn't refresh \u2014 showing your last loaded stats."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        Button {
            objectName: "retryButton"
            flat: true
            text: "Retry"
            enabled: !banner.viewModel.isLoading
            font: TravikFont.footnote
            palette.buttonText: TravikColor.accent
            onClicked: banner.viewModel.load()
        }
    }
}
