// An error of the screen other than a job's own failure, with a button
// that dismisses it.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

Rectangle {
    id: inlineError
    required property GenerateViewModel viewModel
    property string message: ""

    objectName: "generateInlineError"
    implicitHeight: inlineRow.implicitHeight + 16
    radius: 10
    color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.15)
    border.width: 1
    border.color: Qt.rgba(TravikColor.danger.r, TravikColor.danger.g, TravikColor.danger.b, 0.2)
    RowLayout {
        id: inlineRow
        anchors.fill: parent
        anchors.margins: TravikSpacing.sm
        spacing: TravikSpacing.sm
        SymbolIcon { name: "exclamationmark.triangle.fill"; size: 14; color: TravikColor.danger }
        Text {
            objectName: "generateInlineErrorText"
            Layout.fillWidth: true
            text: inlineError.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.footnote
            color: TravikColor.textPrimary
        }
        ToolbarIconButton {
            systemImage: "xmark.circle.fill"
            iconColor: TravikColor.textTertiary
            Accessible.name: "Dismiss"
            onClicked: inlineError.viewModel.clearError()
        }
    }
}
