/*
 * Broadcasts a D-Bus signal without arguments: it says only that something changed, and no reply
 * is awaited.
 */
#include "widget_refresh_signal.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace travik::system {

void send_widget_refresh() {
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.send(QDBusMessage::createSignal(kWidgetRefreshPath, kWidgetRefreshInterface, kWidgetRefreshSignal));
}

}  // namespace travik::system
