import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A small underlined text button of the sign-in screens; its padded
// rectangle is the hit area.
KeyboardButton {
    id: root
    property color color: TravikColor.accent
    topPadding: TravikSpacing.sm
    bottomPadding: TravikSpacing.sm
    leftPadding: 6
    rightPadding: 6
    hoverEnabled: true
    Accessible.name: text
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        font.family: TravikFont.footnote.family
        font.pixelSize: TravikFont.footnote.pixelSize
        font.weight: Font.DemiBold
        font.underline: true
        color: root.color
        opacity: root.enabled ? (root.hovered ? 0.85 : 1) : TravikColor.disabledOpacity
    }
}
