import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A multi-line text field; wraps at word boundaries. Put it in a
// ScrollView (with a TravikScrollBar) when the text may outgrow it.
TextArea {
    id: control
    objectName: "travikTextArea"
    color: TravikColor.textPrimary
    placeholderTextColor: TravikColor.textMuted
    selectionColor: TravikColor.violet45
    selectedTextColor: TravikColor.textPrimary
    font: TravikFont.body
    wrapMode: TextEdit.Wrap
    leftPadding: TravikSpacing.lg
    rightPadding: TravikSpacing.lg
    topPadding: 10
    bottomPadding: 10
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    background: TravikFieldBackground {
        implicitHeight: 80
        focused: control.activeFocus
        hovered: control.hovered
    }
}
