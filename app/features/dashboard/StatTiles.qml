// The three numbers at the top: retention, cards due today and cards
// studied today. Retention and studied open the insights tab; the due tile
// starts studying the deck with the most due cards.
import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.Dashboard

Row {
    id: tiles

    required property DashboardViewModel viewModel
    property bool compact: false
    signal statsRequested()
    signal studyRequested()

    readonly property var retention: viewModel.retentionTile
    readonly property var due: viewModel.dueTile
    readonly property var toneColors: ({
        success: TravikColor.success, warning: TravikColor.warning, primary: TravikColor.textPrimary,
        destructive: TravikColor.destructive, muted: TravikColor.textMuted
    })

    spacing: TravikSpacing.sm
    objectName: "statTiles"

    // Each tile shrinks and glows while pressed; a disabled tile does neither.
    component Tile: TapPulse {
        id: tile
        property string value: ""
        property color valueColor: TravikColor.textPrimary
        property string caption: ""
        property bool chevron: true
        property string spokenName: ""
        property string spokenHint: ""
        signal clicked()
        width: (tiles.width - 2 * tiles.spacing) / 3
        height: button.implicitHeight
        opacity: enabled ? 1 : 0.6
        // A keyboard button: a Tab stop that shows the focus ring.
        KeyboardButton {
            id: button
            anchors.fill: parent
            focusRingRadius: TravikRadius.lg
            implicitHeight: column.implicitHeight + (tiles.compact ? 20 : 28)
            hoverEnabled: true
            Accessible.name: tile.spokenName
            Accessible.description: tile.spokenHint
            onClicked: tile.clicked()
            background: GlassPanel { tier: "light" }
            contentItem: Item {
                Column {
                    id: column
                    anchors.centerIn: parent
                    width: parent.width - 16
                    spacing: TravikSpacing.xs
                    Text {
                        objectName: "tileValue"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.value
                        font: TravikFont.display24
                        fontSizeMode: Text.HorizontalFit
                        minimumPointSize: 12
                        color: tile.valueColor
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 3
                        Text {
                            text: tile.caption
                            font.family: TravikFont.label11Semibold.family
                            font.pixelSize: TravikFont.label11Semibold.pixelSize
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.2
                            color: TravikColor.textMuted
                        }
                        SymbolIcon {
                            visible: tile.chevron
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.right"
                            size: 9
                            bold: true
                            color: TravikColor.textMuted
                        }
                    }
                }
            }
        }
    }

    Tile {
        objectName: "retentionTile"
        value: tiles.retention.value
        valueColor: tiles.toneColors[tiles.retention.tone]
        caption: "RETENTION"
        spokenName: tiles.retention.spoken
        spokenHint: "View stats"
        onClicked: tiles.statsRequested()
    }
    Tile {
        objectName: "dueTile"
        value: tiles.due.value
        valueColor: TravikColor.violet
        caption: "DUE TODAY"
        chevron: tiles.due.enabled
        enabled: tiles.due.enabled
        spokenName: tiles.due.spoken
        spokenHint: tiles.due.hint
        onClicked: tiles.studyRequested()
    }
    Tile {
        objectName: "studiedTile"
        value: String(tiles.viewModel.studiedToday)
        valueColor: TravikColor.blue
        caption: "STUDIED"
        spokenName: tiles.viewModel.studiedToday + " cards studied today"
        spokenHint: "View stats"
        onClicked: tiles.statsRequested()
    }
}
