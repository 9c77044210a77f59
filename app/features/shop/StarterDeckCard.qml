// One curated subject on the shop's starter shelf: its card count, "Free" and,
// by state, the "Installed" badge, the running download's progress, or
// "Download" (dimmed and disabled while another install runs).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

Item {
    id: tile

    required property var subject          // { id, name, symbol }
    required property int index
    property bool installed: false
    property bool isDownloading: false
    property bool isAnyDownloading: false
    property real progress: 0
    property string progressText: "0%"
    property string downloadLabel: ""
    property string cardCountText: ""     // "" while the manifest is not read
    signal downloadRequested()

    readonly property color tint: TravikColor.success

    objectName: "starterTile_" + subject.id
    implicitHeight: column.implicitHeight + 48
    implicitWidth: 220

    StaggerItem {
        anchors.fill: parent
        index: tile.index

        // Tilts towards the pointer and pulses when pressed; the buttons
        // inside keep their own clicks.
        TiltOnHover {
            objectName: "starterTileTilt"
            anchors.fill: parent
            TapPulse {
                objectName: "starterTilePulse"
                anchors.fill: parent

                GlassPanel {
                    anchors.fill: parent
                    Rectangle {
                        width: tile.width
                        height: tile.height
                        radius: TravikRadius.xl
                        border.width: 2
                        border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.2)
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.05) }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }
                }
                ColumnLayout {
                    id: column
                    anchors.fill: parent
                    anchors.margins: TravikSpacing.xl
                    spacing: TravikSpacing.sm

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: TravikSpacing.xs
                        implicitWidth: 64
                        implicitHeight: 64
                        radius: TravikRadius.lg
                        border.width: 2
                        border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.2)
                        gradient: Gradient {
                            GradientStop { position: 0; color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.2) }
                            GradientStop { position: 1; color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.08) }
                        }
                        SymbolIcon { anchors.centerIn: parent; name: tile.subject.symbol; size: 30; color: tile.tint }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: tile.subject.name
                        textFormat: Text.PlainText
                        font: TravikFont.label18Medium
                        color: TravikColor.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        objectName: "starterCardCount_" + tile.subject.id
                        visible: text !== ""
                        text: tile.cardCountText
                        font: TravikFont.footnote
                        color: TravikColor.textSecondary
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Free"
                        font: TravikFont.label15Bold
                        color: tile.tint
                    }
                    Item { Layout.fillHeight: true }

                    Rectangle {
                        objectName: "starterInstalled_" + tile.subject.id
                        visible: tile.installed
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: installedRow.implicitWidth + 32
                        implicitHeight: installedRow.implicitHeight + 16
                        radius: height / 2
                        color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.15)
                        Row {
                            id: installedRow
                            anchors.centerIn: parent
                            spacing: TravikSpacing.xs
                            SymbolIcon { name: "checkmark.circle.fill"; size: 12; color: tile.tint; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: "Installed"; font: TravikFont.captionBold; color: tile.tint }
                        }
                    }
                    ColumnLayout {
                        visible: !tile.installed && tile.isDownloading
                        Layout.fillWidth: true
                        spacing: TravikSpacing.xs
                        ProgressBar {
                            id: bar
                            Layout.fillWidth: true
                            from: 0
                            to: 1
                            value: tile.progress
                            background: Rectangle { implicitHeight: 6; radius: 3; color: TravikColor.white10 }
                            contentItem: Item {
                                implicitHeight: 6
                                Rectangle {
                                    width: bar.visualPosition * parent.width
                                    height: parent.height
                                    radius: 3
                                    color: tile.tint
                                }
                            }
                        }
                        Text {
                            objectName: "starterProgress_" + tile.subject.id
                            Layout.alignment: Qt.AlignHCenter
                            text: tile.progressText
                            textFormat: Text.PlainText
                            font: TravikFont.footnote
                            color: TravikColor.textSecondary
                        }
                    }
                    ShopActionButton {
                        objectName: "starterDownload_" + tile.subject.id
                        visible: !tile.installed && !tile.isDownloading
                        Layout.fillWidth: true
                        tint: tile.tint
                        text: "Download"
                        enabled: !tile.isAnyDownloading
                        hint: "Downloads this starter deck"
                        Accessible.name: tile.downloadLabel
                        onClicked: tile.downloadRequested()
                    }
                }
            }
        }
    }
}
