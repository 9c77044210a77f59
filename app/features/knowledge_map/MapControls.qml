import QtQuick
import QtQuick.Controls
import Travik.UI
import Travik.Features.KnowledgeMap

// The overlay over the graph: the back button (drilled into the bubble map)
// or the scope chip with the legend under it; the layout picker and the
// heat-mode menu on the right; the indexing banner at the bottom (or, with
// no AI route to index with, what is needed and the way to set it up).
Item {
    id: controls

    required property KnowledgeMapViewModel viewModel
    readonly property real headerHeight: header.height
    signal aiProviderSettingsRequested()

    readonly property var layouts: [
        { raw: "map", symbol: "circle.hexagongrid", title: "Map" },
        { raw: "tree", symbol: "arrow.triangle.branch", title: "Tree" },
        { raw: "outline", symbol: "list.bullet.indent", title: "Outline" }
    ]

    Item {
        id: header
        width: parent.width
        height: Math.max(left.height, right.height)

        Column {
            id: left
            spacing: TravikSpacing.xs
            width: Math.max(0, parent.width - right.width - 8)

            ScaleButton {
                objectName: "knowledgeMapBackButton"
                visible: controls.viewModel.showsBackButton
                Accessible.name: controls.viewModel.backAccessibility
                onClicked: {
                    TravikHaptics.perform("alignment")
                    controls.viewModel.popDrillLevel()
                }
                contentItem: MapChip {
                    SymbolIcon { name: "chevron.left"; size: 10; bold: true; color: TravikColor.textPrimary }
                    Text {
                        text: controls.viewModel.backTitle
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.textPrimary
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, 240)
                    }
                }
            }
            MapChip {
                objectName: "knowledgeMapScopeChip"
                visible: !controls.viewModel.showsBackButton
                SymbolIcon { name: "circle.hexagongrid"; size: 10; color: TravikColor.textSecondary }
                Text {
                    text: controls.viewModel.rootTitle
                    textFormat: Text.PlainText
                    font: TravikFont.captionBold
                    color: TravikColor.textSecondary
                }
            }
            Text {
                objectName: "knowledgeMapLegend"
                width: parent.width
                leftPadding: TravikSpacing.xs
                text: controls.viewModel.legendText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font: TravikFont.label11
                color: TravikColor.textMuted
            }
        }

        Row {
            id: right
            anchors.right: parent.right
            spacing: TravikSpacing.xs

            Rectangle {
                objectName: "knowledgeMapLayoutPicker"
                width: segments.implicitWidth + 4
                height: segments.implicitHeight + 4
                radius: height / 2
                color: TravikColor.surfaceFill
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.08)
                Accessible.role: Accessible.Grouping
                Accessible.name: "Graph layout"
                Row {
                    id: segments
                    anchors.centerIn: parent
                    Repeater {
                        model: controls.layouts
                        delegate: AbstractButton {
                            id: segment
                            required property var modelData
                            readonly property bool current: controls.viewModel.displayMode === modelData.raw
                            objectName: "layout_" + modelData.raw
                            implicitWidth: icon.implicitWidth + 20
                            implicitHeight: icon.implicitHeight + 16
                            checkable: false
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.title + " view"
                            Accessible.checked: current
                            background: Rectangle {
                                radius: height / 2
                                color: segment.current ? TravikColor.accent15 : "transparent"
                            }
                            contentItem: SymbolIcon {
                                id: icon
                                name: segment.modelData.symbol
                                size: 12
                                bold: true
                                color: segment.current ? TravikColor.accent : TravikColor.textSecondary
                            }
                            onClicked: {
                                TravikHaptics.perform("alignment")
                                controls.viewModel.selectDisplayMode(modelData.raw)
                            }
                        }
                    }
                }
            }

            ScaleButton {
                id: heatButton
                objectName: "knowledgeMapHeatMenuButton"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Heat mode"
                Accessible.description: controls.viewModel.heatModeTitle
                onClicked: heatMenu.popup(heatButton, 0, heatButton.height + 4)
                contentItem: MapChip {
                    SymbolIcon { name: controls.viewModel.heatModeSymbol; size: 10; color: TravikColor.textSecondary }
                    Text {
                        text: controls.viewModel.heatModeTitle
                        textFormat: Text.PlainText
                        font: TravikFont.captionBold
                        color: TravikColor.textSecondary
                    }
                }
                TravikMenu {
                    id: heatMenu
                    objectName: "knowledgeMapHeatMenu"
                    HeatModeItem { mode: controls.viewModel.heatModes[0]; viewModel: controls.viewModel }
                    HeatModeItem { mode: controls.viewModel.heatModes[1]; viewModel: controls.viewModel }
                    HeatModeItem { mode: controls.viewModel.heatModes[2]; viewModel: controls.viewModel }
                    HeatModeItem { mode: controls.viewModel.heatModes[3]; viewModel: controls.viewModel }
                }
            }
        }
    }

    // No AI route can sort the cards into topics: say what is needed, with
    // the way to the AI provider settings, rather than a spinner that
    // cannot end.
    MapChip {
        objectName: "knowledgeMapNeedsModelBanner"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        visible: controls.viewModel.indexNeedsModel
        Text {
            text: "Topics need an AI model: sign in, or set up a local one."
            textFormat: Text.PlainText
            font: TravikFont.label10Bold
            color: TravikColor.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        ScaleButton {
            objectName: "knowledgeMapAiSettingsButton"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: settingsLabel.implicitWidth
            implicitHeight: settingsLabel.implicitHeight
            Accessible.name: "AI provider settings"
            onClicked: controls.aiProviderSettingsRequested()
            contentItem: Text {
                id: settingsLabel
                text: "AI provider settings"
                textFormat: Text.PlainText
                font: TravikFont.label10Bold
                color: TravikColor.accent
            }
        }
    }

    MapChip {
        objectName: "knowledgeMapIndexingBanner"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        visible: controls.viewModel.indexingText !== ""
        Accessible.role: Accessible.StaticText
        Accessible.name: controls.viewModel.indexingAccessibility
        BusyIndicator {
            width: 14
            height: 14
            running: parent.visible
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: controls.viewModel.indexingText
            textFormat: Text.PlainText
            font: TravikFont.label10Bold
            color: TravikColor.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
