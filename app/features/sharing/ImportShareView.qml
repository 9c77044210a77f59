// The deck import screen: a share code pasted in, or a .travik / .apkg file
// picked or dropped. While the import runs it shows progress; afterwards
// what was imported (share codes and archives) or the view model's report
// (Anki packages, shown by the sheet). Codes, file names and deck names are
// outside text and shown as plain text.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Sharing

FocusScope {
    id: view

    required property ImportShareViewModel viewModel
    // 0: the share-code tab, 1: the file tab.
    property int selectedTab: 0
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property bool showsResult: !viewModel.isImporting && viewModel.importedDeckName !== ""
                                        && !viewModel.showDiffReport
    // "Open Deck" after a share-code or archive import.
    signal openDeckRequested(string deckId)

    objectName: "importShareView"
    implicitWidth: 560
    implicitHeight: column.implicitHeight + 48

    function selectTab(index) {
        selectedTab = index
        viewModel.clearError()
    }
    function importDroppedOrPicked(url) {
        viewModel.importFile(url)
    }

    Connections {
        target: view.viewModel
        function onShareImported() {
            TravikHaptics.perform("levelChange")
            MascotSounds.play("achievementUnlock")
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TravikSpacing.xl
        spacing: 18

        Text {
            text: "Import Deck"
            font: TravikFont.titleRounded
            color: TravikColor.textPrimary
            textFormat: Text.PlainText
        }

        UnderlineTabBar {
            objectName: "importTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            tabs: [{ title: "Share Code", systemImage: "doc.on.doc", selectedSystemImage: "doc.on.doc" },
                   { title: "File", systemImage: "tray", selectedSystemImage: "tray" }]
            activeIndex: view.selectedTab === 1 ? 1 : 0
            accessibilityName: "Import source"
            onTabActivated: function(index) { view.selectTab(index) }
        }

        // The importing state.
        ColumnLayout {
            objectName: "importProgress"
            visible: view.viewModel.isImporting
            Layout.fillWidth: true
            spacing: TravikSpacing.md
            IndeterminateBar { Layout.fillWidth: true }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "Importing deck..."
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
        }

        // The result of a share-code or archive import.
        ColumnLayout {
            objectName: "importResult"
            visible: view.showsResult
            Layout.fillWidth: true
            spacing: 10
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "checkmark.circle.fill"
                size: 56
                color: TravikColor.success
            }
            Text {
                objectName: "importResultTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Imported " + view.viewModel.importedDeckName
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: TravikFont.titleRounded
                color: TravikColor.textPrimary
            }
            Text {
                objectName: "importResultCount"
                Layout.alignment: Qt.AlignHCenter
                text: view.viewModel.importedCardCount + (view.viewModel.importedCardCount === 1 ? " card" : " cards")
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            // What the import changed or left out (names it cut, media
            // files its cards name that did not arrive, each with why and
            // the cards); built as it scrolls, as a hostile file may bring
            // many.
            ListView {
                objectName: "importWarnings"
                visible: count > 0
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 200)
                clip: true
                spacing: TravikSpacing.sm
                model: view.viewModel.importWarnings
                delegate: Column {
                    required property var modelData
                    width: ListView.view.width
                    spacing: TravikSpacing.xxs
                    Text {
                        objectName: "importWarningSummary"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.summary
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.warning
                    }
                    Text {
                        objectName: "importWarningDetail"
                        visible: text !== ""
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData.detail
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: TravikFont.footnote
                        color: TravikColor.textTertiary
                    }
                }
            }
            CapsuleActionButton {
                objectName: "openDeckButton"
                Layout.alignment: Qt.AlignHCenter
                visible: view.viewModel.importedDeckId !== ""
                symbol: "folder"
                text: "Open Deck"
                onClicked: view.openDeckRequested(view.viewModel.importedDeckId)
            }
            KeyboardButton {
                objectName: "importAnotherButton"
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: "Import another deck"
                onClicked: view.viewModel.reset()
                contentItem: Text {
                    text: "Import another deck"
                    font.family: TravikFont.footnote.family
                    font.pixelSize: TravikFont.footnote.pixelSize
                    font.bold: true
                    font.underline: true
                    color: TravikColor.accent
                }
                background: Item {}
            }
        }

        // The share-code tab.
        ColumnLayout {
            objectName: "codeForm"
            visible: !view.viewModel.isImporting && !view.showsResult && view.selectedTab !== 1
            Layout.fillWidth: true
            spacing: 14
            TravikTextArea {
                id: codeField
                objectName: "shareCodeField"
                Layout.fillWidth: true
                Layout.preferredHeight: 110
                placeholderText: "Paste share code here"
                font.family: TravikFont.monoFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                text: view.viewModel.shareCode
                onTextChanged: if (text !== view.viewModel.shareCode) view.viewModel.shareCode = text
                // The model may empty the code ("Import another deck").
                Connections {
                    target: view.viewModel
                    function onShareCodeChanged() {
                        if (codeField.text !== view.viewModel.shareCode) codeField.text = view.viewModel.shareCode
                    }
                }
                wrapMode: TextEdit.WrapAnywhere
                textFormat: TextEdit.PlainText
            }
            CapsuleActionButton {
                objectName: "importCodeButton"
                Layout.fillWidth: true
                symbol: "square.and.arrow.down"
                text: "Import Deck"
                enabled: view.viewModel.shareCode !== ""
                onClicked: view.viewModel.importCode()
            }
        }

        // The file tab: a click opens the picker; a file may be dropped on it.
        KeyboardButton {
            id: fileArea
            objectName: "fileDropArea"
            visible: !view.viewModel.isImporting && !view.showsResult && view.selectedTab === 1
            Layout.fillWidth: true
            Layout.preferredHeight: 170
            Accessible.name: "Choose file to import"
            Accessible.description: "Opens file picker for .travik or .apkg files; you can also drop a file here"
            onClicked: picker.open()
            // Brighter while a file is dragged over it or the pointer rests on it.
            background: DashedOutline {
                radius: 16
                color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b,
                               drop.containsDrag || fileArea.hovered ? 0.7 : 0.3)
            }
            contentItem: Column {
                spacing: TravikSpacing.sm
                topPadding: 30
                SymbolIcon {
                    objectName: "fileAreaSymbol"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "doc.badge.plus"
                    size: 40
                    color: TravikColor.accent
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Choose a .travik or .apkg file"
                    font: TravikFont.body
                    color: TravikColor.textSecondary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "or drag and drop here"
                    font: TravikFont.footnote
                    color: TravikColor.textTertiary
                }
            }
            DropArea {
                id: drop
                anchors.fill: parent
                keys: ["text/uri-list"]
                onEntered: function(event) { if (!event.hasUrls) event.accepted = false }
                onDropped: function(event) {
                    if (!event.hasUrls || event.urls.length === 0) return
                    event.acceptProposedAction()
                    view.importDroppedOrPicked(event.urls[0])
                }
            }
        }

        // The error banner, under the form, until dismissed.
        GlassPanel {
            objectName: "importErrorBanner"
            visible: view.viewModel.error !== "" && !view.viewModel.isImporting
            tier: "light"
            Layout.fillWidth: true
            implicitHeight: bannerRow.implicitHeight + 20
            RowLayout {
                id: bannerRow
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10
                SymbolIcon { name: "exclamationmark.triangle"; size: 16; color: TravikColor.warning }
                Text {
                    objectName: "importErrorText"
                    Layout.fillWidth: true
                    text: view.viewModel.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TravikFont.footnote
                    color: TravikColor.textSecondary
                }
                KeyboardButton {
                    objectName: "dismissImportError"
                    implicitWidth: 32
                    implicitHeight: 32
                    Accessible.name: "Dismiss"
                    onClicked: view.viewModel.clearError()
                    contentItem: SymbolIcon { name: "xmark"; size: 12; bold: true; color: TravikColor.textTertiary }
                    background: Item {}
                }
            }
        }

        Item { Layout.fillHeight: true }
    }

    TravikFileDialog {
        id: picker
        title: "Choose a deck file"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Deck files (*.travik *.apkg *.colpkg)", "All files (*)"]
        onAccepted: view.importDroppedOrPicked(selectedFile)
    }
}
