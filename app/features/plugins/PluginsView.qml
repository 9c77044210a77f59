// The plugin manager: what is missing (publisher keys, a backend), the
// installed plugins with their signature, status and capabilities, a
// switch, a settings editor and Uninstall, and the backend's catalog with
// Install or Update. Every plugin and catalog text is plain text.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Plugins

Item {
    id: view

    required property PluginsViewModel viewModel
    property var navigation: null

    objectName: "pluginsView"

    Component.onCompleted: {
        viewModel.load()
        viewModel.loadCatalog()
    }

    function confirm(title, message, actionTitle, action) {
        if (!navigation || !navigation.overlays) { action(); return }
        navigation.overlays.showDialog({
            title: title,
            message: message,
            actions: [
                { title: actionTitle, role: "destructive", action: action },
                { title: "Cancel", role: "cancel", action: function() {} }
            ]
        })
    }
    function installEntry(entry) {
        if (entry.state === "update")
            confirm("Update " + entry.title + "?", "Updating resets this plugin's settings.", "Update",
                    function() { view.viewModel.install(entry.sku) })
        else
            view.viewModel.install(entry.sku)
    }

    Flickable {
        id: scroller
        objectName: "pluginsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: TravikScrollBar {}

        ColumnLayout {
            id: page
            x: 16
            y: 8
            width: Math.min(scroller.width - 32, 900)
            spacing: TravikSpacing.lg

            Note {
                objectName: "pluginsNoKeys"
                visible: !view.viewModel.hasTrustedKeys
                text: "No trusted publisher keys are set up ([plugins] trustedPublisherKeys in settings.ini), so no plugin can be installed or loaded."
            }
            Note {
                objectName: "pluginsNoBackend"
                visible: !view.viewModel.hasBackend
                text: "No backend is set up, so there is no plugin catalog. Installed plugins can still be managed here."
            }
            Note {
                objectName: "pluginsActionError"
                visible: text !== ""
                text: view.viewModel.actionError
                color: TravikColor.danger
            }

            Header { text: "INSTALLED" }
            Note {
                visible: view.viewModel.plugins.length === 0
                text: view.viewModel.loadError !== "" ? view.viewModel.loadError : "No plugins are installed."
            }
            Repeater {
                model: view.viewModel.plugins
                delegate: GlassPanel {
                    id: row
                    required property var modelData
                    objectName: "plugin_" + modelData.id
                    Layout.fillWidth: true
                    Layout.preferredHeight: details.implicitHeight + 32
                    ColumnLayout {
                        id: details
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Plain {
                                Layout.fillWidth: true
                                text: row.modelData.name + "  " + row.modelData.version
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                            }
                            TravikToggle {
                                objectName: "pluginSwitch_" + row.modelData.id
                                checked: row.modelData.enabled
                                onToggled: view.viewModel.setEnabled(row.modelData.id, checked)
                            }
                        }
                        Plain { visible: text !== ""; text: row.modelData.author }
                        Plain { visible: text !== ""; text: row.modelData.description }
                        Plain { objectName: "pluginSignature_" + row.modelData.id; text: row.modelData.signature }
                        Plain {
                            objectName: "pluginStatus_" + row.modelData.id
                            text: row.modelData.status
                            color: row.modelData.statusKind === "loaded" ? TravikColor.success
                                   : row.modelData.statusKind === "disabled" ? TravikColor.textSecondary : TravikColor.danger
                        }
                        Plain {
                            objectName: "pluginCapabilities_" + row.modelData.id
                            visible: row.modelData.capabilities.length > 0
                            text: row.modelData.capabilities.join(" · ")
                        }
                        TravikTextArea {
                            id: settingsEditor
                            objectName: "pluginSettings_" + row.modelData.id
                            Layout.fillWidth: true
                            Layout.preferredHeight: 72
                            text: row.modelData.settings
                            textFormat: TextEdit.PlainText
                            font: TravikFont.captionMono
                        }
                        RowLayout {
                            spacing: TravikSpacing.sm
                            ShopLikeButton {
                                objectName: "pluginSaveSettings_" + row.modelData.id
                                text: "Save Settings"
                                onClicked: view.viewModel.saveSettings(row.modelData.id, settingsEditor.text)
                            }
                            ShopLikeButton {
                                objectName: "pluginUninstall_" + row.modelData.id
                                text: "Uninstall"
                                tint: TravikColor.danger
                                onClicked: view.confirm("Uninstall " + row.modelData.name + "?",
                                                        "The plugin and its settings are removed.", "Uninstall",
                                                        function() { view.viewModel.uninstall(row.modelData.id) })
                            }
                        }
                    }
                }
            }

            Header { text: "CATALOG"; visible: view.viewModel.hasBackend }
            Note {
                objectName: "pluginsCatalogError"
                visible: text !== ""
                text: view.viewModel.catalogError
                color: TravikColor.danger
            }
            Note {
                objectName: "pluginsInstallError"
                visible: text !== ""
                text: view.viewModel.installError
                color: TravikColor.danger
            }
            IndeterminateBar {
                visible: view.viewModel.catalogLoading || view.viewModel.installingSku !== ""
                Layout.fillWidth: true
            }
            Repeater {
                model: view.viewModel.availableToInstall
                delegate: GlassPanel {
                    id: offer
                    required property var modelData
                    objectName: "catalog_" + modelData.sku
                    Layout.fillWidth: true
                    Layout.preferredHeight: offerColumn.implicitHeight + 32
                    RowLayout {
                        x: 16
                        y: 16
                        width: parent.width - 32
                        ColumnLayout {
                            id: offerColumn
                            Layout.fillWidth: true
                            spacing: TravikSpacing.xs
                            Plain {
                                objectName: "catalogTitle_" + offer.modelData.sku
                                text: offer.modelData.title + "  " + offer.modelData.version
                                font: TravikFont.bodySemibold
                                color: TravikColor.textPrimary
                            }
                            Plain { visible: text !== ""; text: offer.modelData.description }
                            Plain { text: "Signing key: " + offer.modelData.keyId }
                        }
                        Plain {
                            // At the row's end, where Install stood.
                            Layout.fillWidth: false
                            visible: offer.modelData.state === "installed"
                            text: "Installed"
                            color: TravikColor.success
                        }
                        ShopLikeButton {
                            objectName: "catalogInstall_" + offer.modelData.sku
                            visible: offer.modelData.state !== "installed"
                            enabled: view.viewModel.installingSku === ""
                            text: offer.modelData.state === "update" ? "Update" : "Install"
                            onClicked: view.installEntry(offer.modelData)
                        }
                    }
                }
            }
        }
    }

    component Plain: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textSecondary
    }
    component Note: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.body
        color: TravikColor.textSecondary
    }
    component Header: Text {
        font.family: TravikFont.label10Bold.family
        font.pixelSize: TravikFont.label10Bold.pixelSize
        font.weight: Font.Bold
        font.letterSpacing: 2
        color: TravikColor.textTertiary
    }
    component ShopLikeButton: AbstractButton {
        id: button
        property color tint: TravikColor.accent
        implicitHeight: 32
        implicitWidth: label.implicitWidth + 28
        opacity: enabled ? 1 : 0.5
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: 10; color: button.tint }
        contentItem: Text {
            id: label
            text: button.text
            textFormat: Text.PlainText
            font: TravikFont.label13Bold
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
