import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Tutor

// The "AI provider" group's content: the local model server's address and
// model, saved at each edit, with a connection test and the server's models.
Column {
    id: root

    required property AiProviderSettingsViewModel viewModel
    objectName: "aiProviderSection"
    Component.onCompleted: viewModel.loadModels()

    component Divider: Rectangle {
        x: 16
        width: root.width - 32
        height: 1
        color: TravikColor.surfaceStroke
    }

    GlassSettingsRow {
        width: root.width
        RowLayout {
            width: parent.width
            Text { text: "Local AI"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textPrimary }
            Item { Layout.fillWidth: true }
            Text { text: "Ollama"; textFormat: Text.PlainText; font: TravikFont.footnote; color: TravikColor.textSecondary }
        }
    }
    Divider {}
    GlassSettingsRow {
        width: root.width
        Row {
            spacing: 6
            readonly property color tint: root.viewModel.connectionStatus === "connected" ? TravikColor.success
                                          : root.viewModel.connectionStatus === "failed" ? TravikColor.danger
                                          : TravikColor.textTertiary
            Rectangle { width: 8; height: 8; radius: TravikRadius.xs; color: parent.tint; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "aiStatusText"
                width: root.width - 60
                text: root.viewModel.statusText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.footnote
                color: parent.tint
            }
        }
    }
    Divider {}
    GlassSettingsRow {
        width: root.width
        ColumnLayout {
            width: parent.width
            spacing: TravikSpacing.xs
            RowLayout {
                Layout.fillWidth: true
                Text { text: "URL"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textPrimary }
                Item { Layout.fillWidth: true }
                TextField {
                    objectName: "aiUrlField"
                    Layout.preferredWidth: 240
                    placeholderText: root.viewModel.defaultUrl
                    placeholderTextColor: TravikColor.textTertiary
                    text: root.viewModel.ollamaUrl
                    onTextEdited: root.viewModel.ollamaUrl = text
                    horizontalAlignment: TextInput.AlignRight
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                    background: null
                }
            }
            RowLayout {
                visible: root.viewModel.connectionStatus === "unknown"
                Layout.fillWidth: true
                spacing: TravikSpacing.xs
                Item { Layout.fillWidth: true }
                BusyIndicator { visible: root.viewModel.isTesting; running: visible; implicitWidth: 14; implicitHeight: 14 }
                Text {
                    text: root.viewModel.isTesting ? "Validating..." : "Click Test Connection to verify this URL"
                    textFormat: Text.PlainText
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
            }
            Text {
                objectName: "aiClearTextWarning"
                visible: root.viewModel.clearTextWarning !== ""
                Layout.fillWidth: true
                text: root.viewModel.clearTextWarning
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                font: TravikFont.footnote
                color: TravikColor.warning
            }
        }
    }
    Divider {}
    GlassSettingsRow {
        width: root.width
        RowLayout {
            width: parent.width
            spacing: 6
            Text { text: "Model"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.textPrimary }
            Item { Layout.fillWidth: true }
            BusyIndicator { visible: root.viewModel.isLoadingModels; running: visible; implicitWidth: 14; implicitHeight: 14 }
            Text {
                visible: root.viewModel.isLoadingModels
                text: "Loading..."
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
            TravikComboBox {
                objectName: "aiModelPicker"
                visible: !root.viewModel.isLoadingModels && root.viewModel.availableModels.length > 0
                Layout.preferredWidth: 200
                model: root.viewModel.availableModels
                currentIndex: root.viewModel.selectedModelIndex
                onActivated: index => root.viewModel.selectedModel = root.viewModel.availableModels[index]
                Accessible.name: "Model"
            }
            TextField {
                objectName: "aiModelField"
                visible: !root.viewModel.isLoadingModels && root.viewModel.availableModels.length === 0
                Layout.preferredWidth: 180
                placeholderText: "e.g. llama3"
                placeholderTextColor: TravikColor.textTertiary
                text: root.viewModel.selectedModel
                onTextEdited: root.viewModel.selectedModel = text
                horizontalAlignment: TextInput.AlignRight
                font: TravikFont.body
                color: TravikColor.textSecondary
                background: null
            }
            ToolbarIconButton {
                objectName: "aiRefreshModels"
                visible: !root.viewModel.isLoadingModels && root.viewModel.availableModels.length === 0
                systemImage: "arrow.clockwise"
                iconColor: TravikColor.accent
                Accessible.name: "Refresh available models"
                onClicked: root.viewModel.loadModels()
            }
        }
    }
    Divider {}
    GlassSettingsRow {
        width: root.width
        ScaleButton {
            objectName: "aiTestConnection"
            enabled: !root.viewModel.isTesting
            implicitWidth: testRow.implicitWidth
            implicitHeight: testRow.implicitHeight
            Accessible.name: "Test Connection"
            onClicked: root.viewModel.testConnection()
            contentItem: Row {
                id: testRow
                spacing: TravikSpacing.sm
                BusyIndicator { visible: root.viewModel.isTesting; running: visible; implicitWidth: 14; implicitHeight: 14 }
                Text { text: "Test Connection"; textFormat: Text.PlainText; font: TravikFont.body; color: TravikColor.accent }
            }
        }
    }
}
