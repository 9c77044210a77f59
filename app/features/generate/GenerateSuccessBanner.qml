// The confirmation of cards added, cleared 3 s after it showed unless a
// newer one took its place.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Generate

Rectangle {
    id: banner
    required property GenerateViewModel viewModel
    objectName: "generateSuccessBanner"
    visible: banner.viewModel.successMessage !== ""
    implicitHeight: successRow.implicitHeight + 32
    radius: TravikRadius.lg
    color: TravikColor.success10
    border.width: 1
    border.color: TravikColor.success40
    RowLayout {
        id: successRow
        anchors.centerIn: parent
        spacing: TravikSpacing.sm
        SymbolIcon { name: "checkmark.circle.fill"; size: 16; color: TravikColor.success }
        Text {
            objectName: "generateSuccessText"
            text: banner.viewModel.successMessage
            textFormat: Text.PlainText
            font: TravikFont.bodySemibold
            color: TravikColor.textPrimary
        }
    }
    // Each message is cleared 3 s after it showed, unless a newer
    // one took its place.
    Timer {
        id: dismissal
        property int serial: 0
        interval: 3000
        onTriggered: banner.viewModel.dismissSuccess(serial)
    }
    Connections {
        target: banner.viewModel
        function onSuccessChanged() {
            if (banner.viewModel.successMessage === "") return
            dismissal.serial = banner.viewModel.successSerial
            dismissal.restart()
        }
    }
}
