// Where a source comes in: a file dropped on the panel or chosen with
// "Choose File". Each dropped file is uploaded on its own.
import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

GlassPanel {
    id: panel
    required property SourcesViewModel viewModel
    readonly property bool targeted: drop.containsDrag

    objectName: "documentUploadPanel"
    tier: "light"
    implicitHeight: column.implicitHeight + 40

    function uploadUrls(urls) {
        for (let i = 0; i < urls.length; ++i) viewModel.uploadDocument(urls[i])
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 6
        radius: TravikRadius.lg
        color: panel.targeted ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.12) : "transparent"
        border.width: 1.5
        border.color: panel.targeted ? TravikColor.accent : Qt.rgba(1, 1, 1, 0.14)
    }

    DropArea {
        id: drop
        objectName: "documentDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: event => {
            if (!event.hasUrls) return
            panel.uploadUrls(event.urls)
            event.acceptProposedAction()
        }
    }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: TravikSpacing.sm

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: panel.viewModel.isUploading ? "arrow.down.doc" : "doc.badge.plus"
            size: 28
            color: TravikColor.infoBlue
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: panel.viewModel.isUploading ? "Uploading..." : "Drop a file here"
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "PDF, DOCX, PPTX, TXT, Markdown, or an image with text — up to 50MB"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textTertiary
        }
        GlassButton {
            objectName: "chooseFileButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Choose File"
            enabled: !panel.viewModel.isUploading
            onClicked: filePicker.open()
        }
        IndeterminateBar {
            Layout.fillWidth: true
            visible: panel.viewModel.isUploading
        }
    }

    TravikFileDialog {
        id: filePicker
        title: "Choose a source"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Sources (*.pdf *.docx *.pptx *.txt *.md *.markdown *.png *.jpg *.jpeg *.heic *.PDF *.DOCX *.PPTX *.TXT *.MD *.PNG *.JPG *.JPEG *.HEIC)"]
        onAccepted: panel.viewModel.uploadDocument(selectedFile)
    }
}
