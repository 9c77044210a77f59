import QtQuick
import QtQuick.Shapes
import Travik.UI

// One chip of the tree and, while open, the column of its children to its
// right, each joined to the chip by a cubic curve that leaves and enters
// horizontally. Children are branches of the same kind, built only while
// the branch is open.
Row {
    id: branch

    property var viewModel: null
    property var node: null        // a treeNodes entry; null for the root
    property string branchId: ""
    property string name: ""
    property var childNodes: []
    property int depth: 0
    signal picked(string key, string label, bool uncategorized)

    readonly property bool open: viewModel !== null && viewModel.treeExpanded.indexOf(branchId) >= 0
                                 && childNodes.length > 0
    readonly property color hue: !node ? TravikColor.accent
                               : node.isUncategorized ? TravikColor.textSecondary : node.heatColor
    readonly property real gap: 36

    spacing: gap

    function toggle() {
        TravikHaptics.perform("alignment")
        viewModel.toggleTreeBranch(branchId)
    }

    Rectangle {
        id: chip
        objectName: "treeChip"
        anchors.verticalCenter: parent.verticalCenter
        width: chipRow.implicitWidth + 32
        height: chipRow.implicitHeight + 20
        radius: 10
        color: !branch.node ? TravikColor.accent15
                            : Qt.tint(TravikColor.surfaceFill, Qt.rgba(branch.hue.r, branch.hue.g, branch.hue.b, 0.14))
        border.width: 1
        border.color: !branch.node ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.4)
                    : branch.node.weakCount > 0 ? Qt.rgba(TravikColor.warning.r, TravikColor.warning.g, TravikColor.warning.b, 0.55)
                    : Qt.rgba(branch.hue.r, branch.hue.g, branch.hue.b, 0.45)
        Accessible.role: Accessible.Button
        Accessible.name: branch.node ? branch.node.name + ", " + branch.node.cardCount + " cards" : branch.name
        Accessible.description: branch.node && branch.node.hasClusterKey ? "Double-tap for mastery breakdown"
                              : branch.childNodes.length > 0 ? "Double-tap to expand" : ""

        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: TravikSpacing.sm

            ScaleButton {
                objectName: "treeChipButton"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: {
                    if (branch.node && branch.node.hasClusterKey) {
                        TravikHaptics.perform("alignment")
                        branch.picked(branch.node.clusterKey, branch.node.id, branch.node.isUncategorized)
                    } else {
                        branch.toggle()
                    }
                }
                contentItem: Row {
                    spacing: TravikSpacing.sm
                    Rectangle {
                        visible: branch.node !== null
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9; height: 9; radius: 4.5
                        color: branch.hue
                    }
                    Text {
                        objectName: "treeChipName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: branch.name
                        textFormat: Text.PlainText
                        font: TravikFont.styled(10, branch.depth === 0 ? Font.Bold : Font.DemiBold, false)
                        color: TravikColor.textPrimary
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "treeChipCount"
                        visible: branch.node !== null
                        anchors.verticalCenter: parent.verticalCenter
                        text: branch.node ? branch.node.cardCount : ""
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.textTertiary
                    }
                    Text {
                        visible: branch.node !== null && branch.node.weakCount >= 1
                        anchors.verticalCenter: parent.verticalCenter
                        text: branch.node ? branch.node.weakCount : ""
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.warning
                        Accessible.name: (branch.node ? branch.node.weakCount : 0) + " weak"
                    }
                }
            }
            AbstractButtonDisclosure {
                visible: branch.childNodes.length > 0
                anchors.verticalCenter: parent.verticalCenter
                open: branch.open
                title: branch.name
                count: branch.childNodes.length
                onToggled: branch.toggle()
            }
        }
    }

    Column {
        id: column
        visible: branch.open
        anchors.verticalCenter: parent.verticalCenter
        spacing: TravikSpacing.sm

        Repeater {
            model: branch.open ? branch.childNodes : []
            delegate: Item {
                id: slot
                required property var modelData
                width: loader.width
                height: loader.height

                // From the parent chip's right middle to this chip's left middle.
                Shape {
                    ShapePath {
                        id: connector
                        strokeColor: Qt.rgba(TravikColor.textTertiary.r, TravikColor.textTertiary.g, TravikColor.textTertiary.b, 0.3)
                        strokeWidth: 1.5
                        fillColor: "transparent"
                        capStyle: ShapePath.FlatCap
                        readonly property real sy: branch.height / 2 - column.y - slot.y
                        readonly property real ey: slot.height / 2
                        startX: -branch.gap
                        startY: sy
                        PathCubic {
                            x: 0; y: connector.ey
                            control1X: -branch.gap / 2; control1Y: connector.sy
                            control2X: -branch.gap / 2; control2Y: connector.ey
                        }
                    }
                }
                Loader {
                    id: loader
                    source: Qt.resolvedUrl("TreeBranch.qml")
                    onLoaded: {
                        item.viewModel = Qt.binding(function() { return branch.viewModel })
                        item.node = Qt.binding(function() { return slot.modelData })
                        item.branchId = Qt.binding(function() { return slot.modelData.id })
                        item.name = Qt.binding(function() { return slot.modelData.name })
                        item.childNodes = Qt.binding(function() { return slot.modelData.children })
                        item.depth = branch.depth + 1
                        item.picked.connect(branch.picked)
                    }
                }
            }
        }
    }
}
