// Why a card counts as weak, as a small capsule: "KEEPS FAILING",
// "SLIPPING AWAY" or "NEEDS ATTENTION".
import QtQuick
import Travik.UI

Rectangle {
    id: badge
    property string label: ""
    property string symbol: ""
    property string tone: "accent"
    readonly property color tint: tone === "danger" ? TravikColor.danger
                                : tone === "warning" ? TravikColor.warning : TravikColor.accent
    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
    Accessible.ignored: true
    Row {
        id: row
        anchors.centerIn: parent
        spacing: TravikSpacing.xs
        SymbolIcon { name: badge.symbol; size: 10; color: badge.tint; anchors.verticalCenter: parent.verticalCenter }
        Text {
            objectName: "weakReasonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.label.toUpperCase()
            textFormat: Text.PlainText
            font: Qt.font({ family: TravikFont.family, pixelSize: 10, weight: Font.Bold, letterSpacing: 1 })
            color: badge.tint
        }
    }
}
