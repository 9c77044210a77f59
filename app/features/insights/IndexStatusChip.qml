// The knowledge index's state in the overview panel's header: the daily
// budget used up, paused (a tap starts the build again), no AI model to
// build it with (a tap opens the AI provider settings), the indexing
// progress or a build without counts; nothing when there is nothing to say.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Insights

KeyboardButton {
    id: chip

    required property InsightsViewModel viewModel
    readonly property var info: viewModel.statusChip
    readonly property string kind: info.kind
    readonly property bool spins: kind === "progress" || kind === "building"

    objectName: "indexStatusChip"
    visible: kind !== "none"
    readonly property bool actionable: kind === "retry" || kind === "setup"
    enabled: actionable
    padding: 0
    leftPadding: 6
    rightPadding: 6
    topPadding: 3
    bottomPadding: 3
    Accessible.role: actionable ? Accessible.Button : Accessible.StaticText
    Accessible.name: info.accessibleLabel
    onClicked: kind === "setup" ? viewModel.openAiProviderSettings() : viewModel.startKbIndexBuild()

    background: Rectangle {
        radius: height / 2
        color: chip.actionable ? TravikColor.accent15 : Qt.rgba(1, 1, 1, 0.06 * 0.6)
    }
    contentItem: Row {
        spacing: TravikSpacing.xs
        BusyIndicator {
            visible: chip.spins
            running: chip.spins
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            palette.dark: TravikColor.accent
        }
        SymbolIcon {
            visible: !chip.spins
            anchors.verticalCenter: parent.verticalCenter
            name: chip.kind === "budget" ? "moon.zzz" : chip.kind === "setup" ? "gearshape" : "arrow.clockwise"
            size: 10
            color: label.color
        }
        Text {
            id: label
            objectName: "indexStatusText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.info.text
            textFormat: Text.PlainText
            font: TravikFont.label10Bold
            color: chip.actionable ? TravikColor.accent : TravikColor.textSecondary
        }
    }
}
