// A job's failure: the sad mascot, what went wrong and Try Again.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Generate

Rectangle {
    id: errorPanel
    required property GenerationJobsViewModel viewModel
    objectName: "generationErrorPanel"
    implicitHeight: errorColumn.implicitHeight + 32
    radius: TravikRadius.lg
    color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.15)
    border.width: 1
    border.color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.2)
    RowLayout {
        id: errorColumn
        anchors.fill: parent
        anchors.margins: TravikSpacing.lg
        spacing: TravikSpacing.sm
        MascotGlyph { objectName: "generationErrorGlyph"; Layout.alignment: Qt.AlignTop; mood: "sad"; size: 40 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: TravikSpacing.sm
            Text {
                objectName: "generationErrorText"
                Layout.fillWidth: true
                text: errorPanel.viewModel.generationFailure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: TravikFont.body
                color: TravikColor.textPrimary
            }
            GlassButton {
                objectName: "generationRetryButton"
                text: "Try Again"
                onClicked: errorPanel.viewModel.generateCards()
            }
        }
    }
}
