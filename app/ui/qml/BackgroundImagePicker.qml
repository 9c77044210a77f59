import QtQuick
import QtQuick.Dialogs
import Travik.UI

// Chooses the window background: a tile per preset, "Transparent" (where the
// desktop composites) and "Custom..." (imports an image), the imported file with "Clear", and any
// import error under the grid.
Column {
    id: root
    spacing: TravikSpacing.lg
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    readonly property int columns: Math.max(1, Math.floor((width + 12) / (120 + 12)))
    readonly property bool transparentInEffect: BackgroundSettings.transparentWindow
                                                && BackgroundSettings.transparencyAvailable
    readonly property real tileWidth: Math.min(180, (width - (columns - 1) * 12) / columns)

    Grid {
        columns: root.columns
        columnSpacing: TravikSpacing.md
        rowSpacing: TravikSpacing.md
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            model: BackgroundSettings.presets
            delegate: PickerTile {
                required property var modelData
                width: root.tileWidth
                caption: modelData.displayName
                selected: BackgroundSettings.presetRaw === modelData.raw && BackgroundSettings.customPath === ""
                          && !root.transparentInEffect
                onClicked: BackgroundSettings.selectPreset(modelData.raw)
                BackgroundPreview { anchors.fill: parent; preset: modelData.raw; showLiveBadge: true }
            }
        }
        PickerTile {
            width: root.tileWidth
            objectName: "transparentTile"
            // Offered only where the desktop can show through the window.
            visible: BackgroundSettings.transparencyAvailable
            caption: "Transparent"
            selected: root.transparentInEffect && BackgroundSettings.customPath === ""
            Accessible.description: "Show the desktop wallpaper through glass panels"
            onClicked: BackgroundSettings.selectTransparent()
            Rectangle { anchors.fill: parent; color: Qt.rgba(1, 1, 1, 0.03) }
            SymbolIcon { anchors.centerIn: parent; name: "rectangle.checkered"; size: 28; color: TravikColor.textTertiary }
        }
        PickerTile {
            width: root.tileWidth
            caption: " "
            selectable: false
            Accessible.name: "Custom..."
            onClicked: {
                BackgroundSettings.clearPickerError()
                fileDialog.open()
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Qt.rgba(1, 1, 1, 0.04)
            }
            // Dashed outline, 4 on and 4 off.
            Canvas {
                anchors.fill: parent
                onWidthChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.15)
                    ctx.lineWidth = 1
                    ctx.setLineDash([4, 4])
                    ctx.beginPath()
                    ctx.roundedRect(0.5, 0.5, width - 1, height - 1, 10, 10)
                    ctx.stroke()
                }
            }
            Column {
                anchors.centerIn: parent
                spacing: TravikSpacing.xxs
                SymbolIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "plus"; size: 18; color: TravikColor.textTertiary }
                Text { text: "Custom..."; textFormat: Text.PlainText; font: TravikFont.label10Semibold; color: TravikColor.textTertiary }
            }
        }
    }

    Row {
        visible: BackgroundSettings.customPath !== ""
        width: parent.width
        spacing: TravikSpacing.sm
        SymbolIcon { name: "photo"; color: TravikColor.textTertiary; anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 120
            text: BackgroundSettings.customPath.split("/").pop()
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        ScaleButton {
            text: "Clear"
            height: 44
            leftPadding: TravikSpacing.sm
            rightPadding: TravikSpacing.sm
            contentItem: Text {
                text: "Clear"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.danger
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: BackgroundSettings.clearCustomImage()
        }
    }

    Text {
        visible: BackgroundSettings.pickerError !== ""
        width: parent.width
        text: BackgroundSettings.pickerError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.danger
    }

    TravikFileDialog {
        id: fileDialog
        title: "Choose a background image"
        acceptLabel: "Use as background"
        fileMode: FileDialog.OpenFile
        nameFilters: [BackgroundSettings.imageNameFilter]
        onAccepted: BackgroundSettings.importImage(selectedFile)
    }
}
