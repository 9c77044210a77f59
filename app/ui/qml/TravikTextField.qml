import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

// A single-line text field on dark glass: primary text, muted placeholder,
// an accent rim that brightens with keyboard focus. Also the PIN field
// (echoMode: TextInput.Password).
TextField {
    id: control
    objectName: "travikTextField"
    color: TravikColor.textPrimary
    placeholderTextColor: TravikColor.textMuted
    selectionColor: TravikColor.violet45
    selectedTextColor: TravikColor.textPrimary
    font: TravikFont.body
    leftPadding: TravikSpacing.lg
    rightPadding: TravikSpacing.lg
    topPadding: TravikSpacing.sm
    bottomPadding: TravikSpacing.sm
    opacity: enabled ? 1 : TravikColor.disabledOpacity
    background: TravikFieldBackground { focused: control.activeFocus; hovered: control.hovered }
}
