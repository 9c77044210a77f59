// The share code of the share sheet: its QR code (level M, 200x200 on a
// white panel; a failure symbol when the code has none), the code as plain
// text, and the copy button that shows "Copied!" while the model says so.
import QtQuick
import QtQuick.Layouts
import Travik.UI
import Travik.Features.Sharing

ColumnLayout {
    id: block

    required property ShareDeckViewModel model

    spacing: 14

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 232
        implicitHeight: 232
        radius: TravikRadius.lg
        color: "white"
        QrCodeItem {
            id: qr
            objectName: "shareQrCode"
            anchors.centerIn: parent
            width: 200
            height: 200
            text: block.model.shareCode
            visible: valid
            Accessible.name: "QR code for share code " + block.model.shareCode
        }
        SymbolIcon {
            anchors.centerIn: parent
            visible: !qr.valid
            name: "xmark.circle.fill"
            size: 64
            color: TravikColor.slateDeep
            Accessible.name: "QR code for share code " + block.model.shareCode
        }
    }

    Text {
        objectName: "shareCodeText"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: block.model.shareCode
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 4
        elide: Text.ElideRight
        font.family: TravikFont.monoFamily
        font.pixelSize: 12
        font.bold: true
        color: TravikColor.accentLight
        Accessible.name: "Share link: " + block.model.shareCode
    }

    LiquidButton {
        objectName: "copyCodeButton"
        Layout.alignment: Qt.AlignHCenter
        systemImage: block.model.copied ? "checkmark" : "doc.on.doc"
        text: block.model.copied ? "Copied!" : "Copy Code"
        Accessible.name: block.model.copied ? "Share code copied to clipboard" : "Copy share code"
        onClicked: block.model.copyShareCode()
    }
}
