// Qt Quick Controls drawn dark. The application's screens use the token
// controls of Travik.UI (TravikTextField, TravikToggle, ...); any plain
// control (a TextField, Button, Menu, ComboBox or ScrollBar from
// QtQuick.Controls) takes the Basic style with this palette instead of the
// platform's light default.
#pragma once

#include <QPalette>

class QQuickWindow;

namespace travik::ui {

// The palette of the colour tokens (TravikColor): window deepNavy, base
// backgroundIndigo, text textPrimary, placeholders textMuted, highlight
// violet; disabled text dimmed to textMuted.
QPalette dark_palette();

// Gives the window's controls (and its pop-ups) dark_palette(). Qt Quick
// Controls 6.4 take their colours from the window's palette, not from the
// application's.
void apply_dark_palette(QQuickWindow& window);

// Selects the Basic Controls style, makes dark_palette() the application's
// palette (for SystemPalette) and applies it to every Qt Quick window when
// it is first shown. Call after the application object exists and before
// the first QML engine loads any control.
void use_dark_controls();

}  // namespace travik::ui
