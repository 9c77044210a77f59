/*
 * Decides from Qt's platform name whether windows are blended, and asks the X server only on
 * "xcb". That check builds the selection name for the current screen, looks up its atom and then
 * asks who owns the selection. A missing connection, atom, reply or owner counts as no compositor.
 */
#include "app/shell/desktop_compositing.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace travik::app {
namespace {

// The screen number of the X display ("host:0.1" gives 1).
int x11_screen_number() {
  const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
  const qsizetype colon = display.lastIndexOf(':');
  // The search starts after the last colon, so dots in a host name are skipped: "my.host:0.1"
  // gives 1, while ":0" has no dot and gives 0.
  const qsizetype dot = display.indexOf('.', colon + 1);
  if (colon < 0 || dot < 0) return 0;
  bool ok = false;
  const int screen = display.mid(dot + 1).toInt(&ok);
  return ok && screen >= 0 ? screen : 0;
}

// A compositing manager owns the selection "_NET_WM_CM_S<screen>" while it
// runs (the rule X11 window managers follow).
bool x11_compositor_running() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11_screen_number());
  // The caller must release xcb replies with free. The 1 asks for the atom only if it exists
  // already, so a name that no client has used gives XCB_ATOM_NONE.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, name.size(), name.constData()), nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &std::free);
  return owner && owner->owner != XCB_NONE;
}

}  // namespace

bool desktop_composites(const QString& platform, const std::function<bool()>& x11_compositor_running) {
  if (platform.startsWith("wayland")) return true;
  if (platform == "xcb") return x11_compositor_running();
  return false;
}

bool desktop_composites() { return desktop_composites(QGuiApplication::platformName(), x11_compositor_running); }

}  // namespace travik::app
