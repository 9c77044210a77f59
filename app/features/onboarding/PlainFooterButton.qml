// A footer's quiet text button: the whole width, at least 44 high.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

KeyboardButton {
    id: button

    Layout.fillWidth: true
    Layout.leftMargin: TravikSpacing.xl
    Layout.rightMargin: TravikSpacing.xl
    implicitHeight: Math.max(44, label.implicitHeight)
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: TravikFont.footnote
        color: button.hovered ? TravikColor.textPrimary : TravikColor.textSecondary
        opacity: button.enabled ? 1 : 0.5
    }
}
