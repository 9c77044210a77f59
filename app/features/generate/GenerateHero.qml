// The welcome at the top of an empty Generate screen: the mascot, the
// screen's title and what it does.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI
import Travik.Mascot
import Travik.Features.Generate

ColumnLayout {
    objectName: "generateHero"
    spacing: TravikSpacing.sm
    MascotSlot { Layout.alignment: Qt.AlignHCenter; mood: "thinking"; size: 80 }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: "Generate a deck with TrBrain"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: TravikFont.family
        font.pixelSize: 28
        font.bold: true
        color: TravikColor.infoBlue
    }
    Text {
        Layout.fillWidth: true
        Layout.maximumWidth: 420
        Layout.alignment: Qt.AlignHCenter
        horizontalAlignment: Text.AlignHCenter
        text: "Drop a file, paste a link, or type a topic — TrBrain drafts cards you review before they're added."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeight: 1.2
        font: TravikFont.body
        color: TravikColor.textSecondary
    }
}
