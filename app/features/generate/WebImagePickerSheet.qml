// The "webImagePicker" route, opened as a sheet with { services, viewModel,
// cardId }: freely licensed pictures from Wikimedia Commons for one draft.
// It searches the draft's words on showing, lets the learner search again,
// and puts the chosen picture on the draft; it closes once the picture is
// attached and shows the reason otherwise. Every outside text is plain.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Shell
import Travik.Features.Generate

FocusScope {
    id: sheet
    required property AppServices services
    required property PicturesViewModel viewModel
    required property string cardId
    signal closeRequested()
    signal closed()

    readonly property bool reduceMotion: TravikAccessibility.reduceMotion

    objectName: "webImagePickerSheet"
    implicitWidth: 680
    implicitHeight: 560
    Keys.onEscapePressed: sheet.closeRequested()

    WebImagePickerModel {
        id: picker
        viewModel: sheet.viewModel
        cardId: sheet.cardId
        onAttached: sheet.closeRequested()
    }
    Component.onCompleted: picker.start()
    onClosed: picker.stop()

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: TravikSpacing.lg
        spacing: TravikSpacing.sm

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.xl
            Layout.rightMargin: TravikSpacing.lg
            Text {
                Layout.fillWidth: true
                text: "Add image"
                textFormat: Text.PlainText
                font: TravikFont.heading18
                color: TravikColor.textPrimary
            }
            ToolbarIconButton {
                objectName: "imagePickerClose"
                systemImage: "xmark"
                iconColor: TravikColor.textTertiary
                Accessible.name: "Close"
                onClicked: sheet.closeRequested()
            }
        }

        GlassPanel {
            Layout.fillWidth: true
            Layout.leftMargin: TravikSpacing.lg
            Layout.rightMargin: TravikSpacing.lg
            tier: "light"
            implicitHeight: searchRow.implicitHeight + 16
            RowLayout {
                id: searchRow
                anchors.fill: parent
                anchors.leftMargin: TravikSpacing.lg
                anchors.rightMargin: TravikSpacing.md
                spacing: TravikSpacing.sm
                SymbolIcon { name: "magnifyingglass"; size: 16; color: TravikColor.textTertiary }
                TravikTextField {
                    id: queryField
                    objectName: "imageSearchField"
                    Layout.fillWidth: true
                    placeholderText: "Search Wikimedia Commons"
                    text: picker.query
                    focus: true
                    background: null
                    Accessible.name: "Search Wikimedia Commons"
                    onTextEdited: picker.query = text
                    onAccepted: picker.runSearch()
                }
                ToolbarIconButton {
                    visible: picker.query.length > 0
                    systemImage: "xmark.circle.fill"
                    iconColor: TravikColor.textTertiary
                    Accessible.name: "Clear search"
                    onClicked: picker.query = ""
                }
                GlassButton {
                    objectName: "imageSearchButton"
                    text: "Search"
                    color: TravikColor.accent
                    enabled: picker.canSearch
                    onClicked: picker.runSearch()
                }
            }
        }

        // Loading, with nothing yet to show.
        ColumnLayout {
            objectName: "imagePickerLoading"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: picker.isSearching && picker.candidates.length === 0
            spacing: TravikSpacing.lg
            Item { Layout.fillHeight: true }
            BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: parent.visible }
            WebFetchStatusLine {
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.xl
                Layout.rightMargin: TravikSpacing.xl
                centered: true
                startedAt: picker.isSearching ? picker.searchStartedAt : null
            }
            Item { Layout.fillHeight: true }
        }

        ColumnLayout {
            objectName: "imagePickerError"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !(picker.isSearching && picker.candidates.length === 0) && picker.errorMessage !== ""
            spacing: TravikSpacing.sm
            Item { Layout.fillHeight: true }
            SymbolIcon { Layout.alignment: Qt.AlignHCenter; name: "photo.badge.exclamationmark"; size: 20; color: TravikColor.textTertiary }
            Text {
                objectName: "imagePickerErrorText"
                Layout.fillWidth: true
                Layout.leftMargin: TravikSpacing.xl
                Layout.rightMargin: TravikSpacing.xl
                text: picker.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.body
                color: TravikColor.textSecondary
            }
            GlassButton {
                objectName: "imagePickerRetry"
                Layout.alignment: Qt.AlignHCenter
                text: "Try again"
                color: TravikColor.accent
                onClicked: picker.runSearch()
            }
            Item { Layout.fillHeight: true }
        }

        GridView {
            id: grid
            objectName: "imagePickerGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: TravikSpacing.lg
            Layout.rightMargin: TravikSpacing.lg
            visible: !(picker.isSearching && picker.candidates.length === 0) && picker.errorMessage === ""
            clip: true
            readonly property int columns: Math.max(1, Math.floor((width + 8) / (150 + 8)))
            cellWidth: Math.floor(width / columns)
            cellHeight: 200
            model: picker.candidates
            ScrollBar.vertical: TravikScrollBar {}

            delegate: Item {
                id: tileCell
                required property var modelData
                readonly property bool busy: picker.attachingId !== ""
                readonly property bool mine: busy && picker.attachingId === modelData.id
                width: grid.cellWidth
                height: grid.cellHeight

                GlassPanel {
                    anchors.fill: parent
                    anchors.margins: TravikSpacing.xs
                    tier: "light"
                    opacity: tileCell.busy && !tileCell.mine ? 0.6 : 1.0

                    KeyboardButton {
                        id: tile
                        objectName: "imageCandidateTile"
                        anchors.fill: parent
                        enabled: !tileCell.busy
                        Accessible.name: tileCell.modelData.accessibleName
                        Accessible.description: "Adds this image to the card"
                        onClicked: picker.attach(tileCell.modelData.id)
                        background: null
                        contentItem: ColumnLayout {
                            spacing: TravikSpacing.xs
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 120
                                Layout.margins: TravikSpacing.sm
                                Layout.bottomMargin: 0
                                radius: 10
                                color: TravikColor.surfaceFill
                                clip: true
                                Image {
                                    id: thumb
                                    anchors.fill: parent
                                    source: tileCell.modelData.thumbUrl
                                    fillMode: Image.PreserveAspectFit
                                    asynchronous: true
                                    sourceSize.width: 440
                                }
                                BusyIndicator {
                                    anchors.centerIn: parent
                                    width: 24; height: 24
                                    running: thumb.status === Image.Loading
                                    visible: running
                                }
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    visible: thumb.status === Image.Error
                                    name: "photo"
                                    size: 20
                                    color: TravikColor.textTertiary
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    visible: tileCell.mine
                                    color: Qt.rgba(0, 0, 0, 0.35)
                                    BusyIndicator { anchors.centerIn: parent; running: tileCell.mine }
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.leftMargin: TravikSpacing.sm
                                Layout.rightMargin: TravikSpacing.sm
                                text: tileCell.modelData.title
                                textFormat: Text.PlainText
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                                font: TravikFont.caption2Semibold
                                color: TravikColor.textPrimary
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: TravikSpacing.sm
                                Layout.rightMargin: TravikSpacing.sm
                                Layout.bottomMargin: TravikSpacing.sm
                                spacing: TravikSpacing.xs
                                Text {
                                    text: tileCell.modelData.licenseShort
                                    textFormat: Text.PlainText
                                    font: TravikFont.footnote
                                    color: TravikColor.success
                                }
                                Text {
                                    Layout.fillWidth: true
                                    visible: tileCell.modelData.artist !== ""
                                    text: "\u00B7 " + tileCell.modelData.artist
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font: TravikFont.footnote
                                    color: TravikColor.textTertiary
                                }
                            }
                            Item { Layout.fillHeight: true }
                        }
                    }
                }
            }
            footer: Text {
                width: grid.width
                topPadding: TravikSpacing.sm
                bottomPadding: TravikSpacing.lg
                leftPadding: TravikSpacing.xl
                rightPadding: TravikSpacing.xl
                text: "Only public-domain, CC0, CC BY, and CC BY-SA images are shown. A credit line is added to the card automatically."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: TravikFont.footnote
                color: TravikColor.textTertiary
            }
        }
    }
}
