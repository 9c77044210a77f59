// Whether the desktop blends the window with what lies behind it. Only
// then can a see-through window show the wallpaper; elsewhere a
// transparent window is drawn black or as garbage, so it is not offered.
#pragma once

#include <QString>
#include <functional>

namespace travik::app {

// `platform`: Qt's platform name ("wayland", "xcb", "offscreen", ...).
// Wayland compositors always blend; on X11 a compositing manager must be
// running (`x11_compositor_running` is asked only there); other platforms
// never blend.
bool desktop_composites(const QString& platform, const std::function<bool()>& x11_compositor_running);

// The same for the running application (after QGuiApplication exists).
bool desktop_composites();

}  // namespace travik::app
