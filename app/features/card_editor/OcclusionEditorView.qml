// The image-occlusion editor: choose a diagram (or replace it), draw a box
// over each term to hide (or let the AI propose boxes), label the boxes if
// you like, and create one card per box. After a failure it stays with the error and
// creates the remaining cards next time. Ctrl+Return creates, Ctrl+W or
// Escape cancels.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Travik.UI
import Travik.Features.CardEditor

FocusScope {
    id: view

    required property OcclusionEditorViewModel viewModel
    signal cancelRequested()

    implicitWidth: 880
    implicitHeight: 760
    focus: true

    // "Replace image" goes back to the start until another image is staged;
    // the model keeps the old one until then.
    property bool replacing: false
    readonly property bool hasImage: viewModel.imageSrc !== "" && !replacing
    Connections {
        target: view.viewModel
        function onImageChanged() { view.replacing = false }
    }
    function replaceImage() {
        viewModel.clearRegions()
        replacing = true
        chooser.open()
    }

    Keys.onEscapePressed: cancelRequested()
    Shortcut { sequence: "Ctrl+Return"; enabled: create.enabled; onActivated: view.viewModel.createCards() }
    Shortcut { sequence: "Ctrl+W"; onActivated: view.cancelRequested() }

    TravikFileDialog {
        id: chooser
        objectName: "occlusionImageChooser"
        title: "Choose a diagram"
        acceptLabel: "Use this image"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.webp *.tif *.tiff *.bmp)"]
        onAccepted: view.viewModel.stageImage(selectedFile)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: TravikSpacing.xl
        spacing: TravikSpacing.md

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "occlusionTitle"
                text: view.viewModel.isEditingCard ? "Edit Image Occlusion" : "Image Occlusion"
                textFormat: Text.PlainText
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }
            Item { Layout.fillWidth: true }
            LiquidButton {
                objectName: "occlusionCancel"
                variant: "outline"
                text: "Cancel"
                onClicked: view.cancelRequested()
            }
        }

        // Before an image is chosen (or while another replaces it).
        ColumnLayout {
            objectName: "occlusionStart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !view.hasImage
            spacing: TravikSpacing.xl
            // Fills the width too: without it the column is only as wide as
            // its widest child and sits at the left, off the middle.
            Item { Layout.fillWidth: true; Layout.fillHeight: true }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 680
                spacing: TravikSpacing.sm
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "rectangle.dashed"
                    size: 48
                    color: TravikColor.accentLight
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Create occlusion cards"
                    textFormat: Text.PlainText
                    font: TravikFont.largeTitleRounded
                    color: TravikColor.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: "Hide parts of a diagram and recall them one region at a time."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
            }
            LiquidButton {
                objectName: "chooseImage"
                Layout.alignment: Qt.AlignHCenter
                variant: "primary"
                systemImage: "photo.badge.plus"
                text: "Choose Image"
                onClicked: chooser.open()
            }
            // What can be done once a diagram is in: information, not buttons.
            GlassPanel {
                objectName: "occlusionWays"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(680, view.width - 48)
                Layout.preferredHeight: ways.implicitHeight + 32
                tier: "medium"
                Column {
                    id: ways
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: TravikSpacing.sm
                    OcclusionWayRow {
                        width: parent.width
                        symbol: "hand.draw"
                        title: "Draw manually"
                        subtitle: "Drag boxes over the image."
                    }
                    OcclusionWayRow {
                        width: parent.width
                        symbol: "sparkles"
                        title: "AI auto-detect"
                        subtitle: "Let TrBrain propose regions you can edit."
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }

        // The regions' header row.
        RowLayout {
            Layout.fillWidth: true
            visible: view.hasImage
            spacing: TravikSpacing.sm
            Text {
                objectName: "regionCount"
                readonly property int count: view.viewModel.regions.length
                text: view.viewModel.regionCountText
                textFormat: Text.PlainText
                font: TravikFont.subheadlineSemibold
                color: count > 0 ? TravikColor.textSecondary : TravikColor.textTertiary
                Accessible.name: count === 0 ? "No regions drawn yet" : count + " regions drawn"
            }
            Item { Layout.fillWidth: true }
            LiquidButton {
                objectName: "autoDetect"
                variant: "outline"
                systemImage: "sparkles"
                text: view.viewModel.isDetecting ? "Detecting…" : "Auto-detect"
                visible: !view.viewModel.isEditingCard
                enabled: !view.viewModel.isDetecting && !view.viewModel.regionsLocked
                opacity: enabled || view.viewModel.isDetecting ? 1.0 : 0.5
                Accessible.name: "Auto-detect occlusion regions with AI"
                Accessible.description: "Proposes regions you can edit before creating cards"
                ToolTip.visible: hovered
                ToolTip.text: "Let the AI propose regions you can edit"
                onClicked: view.viewModel.autoDetect()
            }
            LiquidButton {
                objectName: "cancelAutoDetect"
                variant: "outline"
                systemImage: "xmark"
                text: "Stop"
                visible: view.viewModel.isDetecting
                Accessible.name: "Stop waiting for the AI's regions"
                onClicked: view.viewModel.cancelAutoDetect()
            }
            LiquidIconButton {
                objectName: "replaceImage"
                width: 44
                height: 44
                systemImage: "photo.on.rectangle.angled"
                text: "Replace image"
                visible: !view.viewModel.isEditingCard
                enabled: !view.viewModel.regionsLocked
                ToolTip.visible: hovered
                ToolTip.text: "Replace image"
                onClicked: view.replaceImage()
            }
            LiquidIconButton {
                objectName: "clearRegions"
                width: 44
                height: 44
                systemImage: "trash"
                text: "Clear all regions"
                visible: !view.viewModel.isEditingCard && view.viewModel.regions.length > 0
                enabled: !view.viewModel.regionsLocked
                ToolTip.visible: hovered
                ToolTip.text: "Clear all regions"
                onClicked: view.viewModel.clearRegions()
            }
        }

        IndeterminateBar {
            objectName: "autoDetectProgress"
            Layout.fillWidth: true
            visible: view.viewModel.isDetecting
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.hasImage
            radius: TravikRadius.md
            color: TravikColor.white8
            OcclusionCanvas {
                anchors.fill: parent
                anchors.margins: TravikSpacing.sm
                viewModel: view.viewModel
            }
        }

        // Without a selection, how to draw and select.
        RowLayout {
            objectName: "occlusionHelp"
            Layout.fillWidth: true
            visible: view.hasImage && view.viewModel.selectedRegionId === ""
            spacing: TravikSpacing.sm
            SymbolIcon { name: "hand.tap"; size: 16; color: TravikColor.textTertiary }
            Text {
                Layout.fillWidth: true
                text: "Drag on the image to draw a box. Click a box to select, resize, label, or delete it."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }

        // The selected region: its label and its removal.
        Text {
            Layout.fillWidth: true
            visible: view.hasImage && view.viewModel.selectedRegionId !== ""
            text: "Selected region"
            textFormat: Text.PlainText
            font: TravikFont.subheadlineSemibold
            color: TravikColor.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            visible: view.hasImage && view.viewModel.selectedRegionId !== ""
            spacing: TravikSpacing.sm
            TravikTextField {
                objectName: "regionLabel"
                Layout.fillWidth: true
                placeholderText: "Label (optional)"
                text: view.viewModel.selectedLabel
                enabled: !view.viewModel.regionsLocked
                onTextEdited: view.viewModel.setLabel(view.viewModel.selectedRegionId, text)
            }
            LiquidIconButton {
                objectName: "deleteRegion"
                width: 44
                height: 44
                systemImage: "trash"
                text: "Delete selected region"
                ToolTip.visible: hovered
                ToolTip.text: "Delete region"
                visible: !view.viewModel.isEditingCard
                enabled: !view.viewModel.regionsLocked
                onClicked: view.viewModel.deleteRegion(view.viewModel.selectedRegionId)
            }
        }

        Text {
            objectName: "autoDetectNotice"
            Layout.fillWidth: true
            visible: view.viewModel.notice !== ""
            text: view.viewModel.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }

        Text {
            objectName: "occlusionError"
            Layout.fillWidth: true
            visible: view.viewModel.error !== ""
            text: view.viewModel.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.danger
        }

        LiquidButton {
            id: create
            objectName: "createOcclusionCards"
            Layout.fillWidth: true
            variant: "primary"
            visible: view.hasImage
            text: view.viewModel.isSaving ? "Creating..." : view.viewModel.createButtonTitle
            enabled: view.viewModel.regions.length > 0 && !view.viewModel.isSaving
            opacity: enabled ? 1.0 : 0.5
            ToolTip.visible: hovered
            ToolTip.text: "Create (Ctrl+Return)"
            onClicked: view.viewModel.createCards()
        }
    }
}
