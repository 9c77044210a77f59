// The image-occlusion editor: choose a diagram, draw a box over each term
// to hide (or let the AI propose boxes), label the boxes if you like, and
// create one card per box. After a failure it stays with the error and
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

    Keys.onEscapePressed: cancelRequested()
    Shortcut { sequence: "Ctrl+Return"; enabled: create.enabled; onActivated: view.viewModel.createCards() }
    Shortcut { sequence: "Ctrl+W"; onActivated: view.cancelRequested() }

    FileDialog {
        id: chooser
        title: "Choose a diagram"
        acceptLabel: "Use this image"
        nameFilters: ["Images (*.png *.jpg *.jpeg *.gif *.webp *.tif *.tiff *.bmp)"]
        onAccepted: view.viewModel.stageImage(selectedFile)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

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

        // Before an image is chosen.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: view.viewModel.imageSrc === ""
            spacing: 12
            Item { Layout.fillHeight: true }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Choose a diagram, then draw a box over each part to hide."
                textFormat: Text.PlainText
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            LiquidButton {
                objectName: "chooseImage"
                Layout.alignment: Qt.AlignHCenter
                variant: "primary"
                text: "Choose Image..."
                onClicked: chooser.open()
            }
            Item { Layout.fillHeight: true }
        }

        // The regions' header row.
        RowLayout {
            Layout.fillWidth: true
            visible: view.viewModel.imageSrc !== ""
            Text {
                objectName: "regionCount"
                text: view.viewModel.regionCountText
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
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
            LiquidButton {
                objectName: "clearRegions"
                variant: "outline"
                text: "Clear"
                visible: !view.viewModel.isEditingCard
                enabled: view.viewModel.regions.length > 0 && !view.viewModel.regionsLocked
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
            visible: view.viewModel.imageSrc !== ""
            radius: 12
            color: TravikColor.white8
            OcclusionCanvas {
                anchors.fill: parent
                anchors.margins: 8
                viewModel: view.viewModel
            }
        }

        // The selected region: its label and its removal.
        RowLayout {
            Layout.fillWidth: true
            visible: view.viewModel.selectedRegionId !== ""
            spacing: 8
            TravikTextField {
                objectName: "regionLabel"
                Layout.fillWidth: true
                placeholderText: "Label (the hidden term, optional)"
                text: view.viewModel.selectedLabel
                enabled: !view.viewModel.regionsLocked
                onTextEdited: view.viewModel.setLabel(view.viewModel.selectedRegionId, text)
            }
            LiquidButton {
                objectName: "deleteRegion"
                variant: "outline"
                text: "Delete"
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
            visible: view.viewModel.imageSrc !== ""
            text: view.viewModel.isSaving ? "Creating..." : view.viewModel.createButtonTitle
            enabled: view.viewModel.regions.length > 0 && !view.viewModel.isSaving
            opacity: enabled ? 1.0 : 0.5
            ToolTip.visible: hovered
            ToolTip.text: "Create (Ctrl+Return)"
            onClicked: view.viewModel.createCards()
        }
    }
}
