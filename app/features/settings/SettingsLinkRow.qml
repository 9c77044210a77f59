// A row that does something when clicked: a title, an optional detail and
// a trailing symbol (a chevron unless told; "arrow.up.right" for a page
// that opens in the browser). `hint` is read out, not shown.
import QtQuick
import QtQuick.Controls
import Travik.UI

KeyboardButton {
    id: row

    property string title: ""
    property string detail: ""
    property color titleColor: TravikColor.textPrimary
    property color detailColor: TravikColor.textSecondary
    property string symbol: "chevron.right"
    property string hint: ""

    objectName: "row:" + title
    width: parent ? parent.width : 0
    height: Math.max(40, label.implicitHeight + 12)
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: hint
    opacity: enabled ? 1 : TravikColor.disabledOpacity

    contentItem: Item {
        Text {
            id: label
            anchors.left: parent.left
            anchors.right: detailText.left
            anchors.rightMargin: TravikSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TravikFont.body
            color: row.titleColor
        }
        Text {
            id: detailText
            objectName: "linkRowDetail"
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: row.detail
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: row.detailColor
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: row.symbol
            size: 12
            color: TravikColor.textTertiary
        }
    }
    background: Rectangle {
        radius: 10
        color: row.hovered ? Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.12) : "transparent"
    }
}
