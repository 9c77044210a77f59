import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.KnowledgeMap

// The outline mode: one row per visible node, children indented under an
// open node, each with its heat dot, weak count, a bar for its cards (the
// largest top-level node fills 120) and its count. A row with children
// opens and closes; a leaf reports clusterPicked. Every node starts closed.
ListView {
    id: outline

    required property KnowledgeMapViewModel viewModel
    property real topInset: 52
    signal clusterPicked(string key, string label, bool uncategorized)

    objectName: "knowledgeOutline"
    clip: true
    spacing: TravikSpacing.sm
    topMargin: topInset
    bottomMargin: TravikSpacing.lg
    boundsBehavior: Flickable.StopAtBounds
    Accessible.name: "Knowledge outline"
    ScrollBar.vertical: TravikScrollBar {}
    model: viewModel.outlineRows

    delegate: Item {
        id: rowItem
        required property var modelData
        required property int index
        readonly property var node: modelData
        readonly property color hue: node.isUncategorized ? TravikColor.textSecondary : node.heatColor
        readonly property real indent: node.depth * 22
        readonly property real panelWidth: Math.min(720, outline.width - 32)

        width: outline.width
        height: button.height

        ScaleButton {
            id: button
            objectName: "outlineRow_" + rowItem.index
            x: (outline.width - rowItem.panelWidth) / 2
            width: rowItem.panelWidth
            height: panel.height
            Accessible.name: rowItem.node.accessibilityLabel
            Accessible.description: rowItem.node.hasChildren
                                    ? (rowItem.node.isExpanded ? "Double-tap to collapse" : "Double-tap to expand")
                                    : "Double-tap for mastery breakdown"
            onClicked: {
                TravikHaptics.perform("alignment")
                if (rowItem.node.hasChildren) outline.viewModel.toggleOutlineRow(rowItem.node.id)
                else if (rowItem.node.hasClusterKey)
                    outline.clusterPicked(rowItem.node.clusterKey, rowItem.node.id, rowItem.node.isUncategorized)
            }
            contentItem: Item {}

            GlassPanel {
                id: panel
                x: rowItem.indent
                width: parent.width - rowItem.indent
                height: line.implicitHeight + 20
                tier: "light"
                Rectangle {
                    anchors.fill: parent
                    radius: TravikRadius.xl
                    color: Qt.rgba(rowItem.hue.r, rowItem.hue.g, rowItem.hue.b, 0.10)
                }
                Row {
                    id: line
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    width: parent.width - 32
                    spacing: TravikSpacing.sm

                    Item {
                        width: 14; height: 14
                        anchors.verticalCenter: parent.verticalCenter
                        SymbolIcon {
                            anchors.centerIn: parent
                            visible: rowItem.node.hasChildren
                            name: "chevron.right"
                            size: 10
                            bold: true
                            color: TravikColor.textSecondary
                            rotation: rowItem.node.isExpanded ? 90 : 0
                        }
                    }
                    Rectangle {
                        width: 9; height: 9; radius: 4.5
                        anchors.verticalCenter: parent.verticalCenter
                        color: rowItem.hue
                    }
                    Text {
                        id: nameText
                        objectName: "outlineRowName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, line.width - 14 - 9 - weak.width - bar.width - count.width - trailing.width - 6 * 8)
                        text: rowItem.node.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: TravikFont.styled(10, rowItem.node.depth === 0 ? Font.DemiBold : Font.Normal, false)
                        color: TravikColor.textPrimary
                    }
                    Text {
                        id: weak
                        anchors.verticalCenter: parent.verticalCenter
                        visible: rowItem.node.weakCount >= 1
                        width: visible ? implicitWidth : 0
                        text: rowItem.node.weakCount + " weak"
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.warning
                    }
                    Rectangle {
                        id: bar
                        objectName: "outlineBar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: rowItem.node.barWidth
                        height: 5
                        radius: 2.5
                        color: Qt.rgba(rowItem.hue.r, rowItem.hue.g, rowItem.hue.b, 0.55)
                    }
                    Text {
                        id: count
                        objectName: "outlineRowCount"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(28, implicitWidth)
                        horizontalAlignment: Text.AlignRight
                        text: rowItem.node.cardCount
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.textTertiary
                    }
                    Item {
                        id: trailing
                        width: 10; height: 10
                        anchors.verticalCenter: parent.verticalCenter
                        SymbolIcon {
                            anchors.centerIn: parent
                            visible: !rowItem.node.hasChildren && rowItem.node.hasClusterKey
                            name: "chevron.right"
                            size: 10
                            color: TravikColor.textMuted
                        }
                    }
                }
            }
        }
    }
}
