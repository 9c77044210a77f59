import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

// One row of the account section: a title, a spinner while `busy` (the
// row is disabled then), else a trailing note or a chevron; the whole row
// takes the click.
KeyboardButton {
    id: root
    property color titleColor: TravikColor.textPrimary
    property bool busy: false
    property bool chevron: false
    property string title: ""
    property string note: ""

    Layout.fillWidth: true
    implicitHeight: 44
    enabled: !busy
    hoverEnabled: true
    Accessible.name: title
    background: Rectangle { color: root.hovered ? TravikColor.surfaceFill : "transparent"; radius: TravikRadius.sm }
    contentItem: RowLayout {
        spacing: TravikSpacing.sm
        Text {
            Layout.leftMargin: TravikSpacing.md
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            font: TravikFont.body
            color: root.titleColor
            opacity: root.enabled ? 1 : TravikColor.disabledOpacity
        }
        Text {
            objectName: root.objectName !== "" ? root.objectName + "Note" : ""
            visible: root.note !== "" && !root.busy
            Layout.rightMargin: root.chevron ? 0 : 12
            text: root.note
            textFormat: Text.PlainText
            font: TravikFont.footnote
            color: TravikColor.textSecondary
        }
        BusyIndicator { visible: root.busy; running: root.busy; implicitWidth: 18; implicitHeight: 18 }
        SymbolIcon {
            visible: root.chevron && !root.busy
            Layout.rightMargin: TravikSpacing.md
            name: "chevron.right"
            size: 12
            color: TravikColor.textTertiary
        }
    }
}
