/*
 * Sends notifications over D-Bus and turns the server's signals into taps and closings of our own
 * notifications. Calls are asynchronous, except for the check that a server is registered. The id
 * in each successful reply is remembered, and that set decides which of the server's signals
 * concern us. The pending-call watchers are children of the notifier, so their callbacks do not
 * run once it is destroyed.
 */
#include "desktop_notifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

namespace travik::system {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer within this is taken as absent.
constexpr int kCallTimeoutMs = 5000;

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  if (bus_.isConnected()) {
    bus_.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(on_action_invoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(on_closed(uint, uint)));
  }
}

// This waits for the bus to reply and sees only a server already running; check_server can also
// find one that the bus starts on demand.
bool DesktopNotifier::available() const {
  return bus_.isConnected() && bus_.interface() && bus_.interface()->isServiceRegistered(kService).value();
}

void DesktopNotifier::check_server(std::function<void(bool)> answered) {
  if (!bus_.isConnected()) {
    // Even without a bus the answer comes from the event loop, so the callback does not run inside
    // this call. It is dropped if the notifier is destroyed first.
    QTimer::singleShot(0, this, [answered = std::move(answered)] { answered(false); });
    return;
  }
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetServerInformation");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [answered = std::move(answered)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            answered(!w->isError());
          });
}

void DesktopNotifier::show(const DesktopNotification& n, Failure failed, std::function<void(uint)> shown) {
  if (!bus_.isConnected()) {
    // Unlike check_server, this reports the missing bus before returning.
    if (failed) failed(QStringLiteral("no session bus"));
    return;
  }
  QVariantMap hints;
  if (!n.sound_file.isEmpty()) hints.insert("sound-file", n.sound_file);
  auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  // The 0 asks for a new notification instead of replacing one, and -1 leaves the display time to
  // the server. Actions are pairs of key and label; on_action_invoked looks for the key "default".
  call << QStringLiteral("Travik") << uint(0) << QStringLiteral("travik") << n.title << n.body
       << QStringList{"default", "Open Travik"} << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, failed = std::move(failed), shown = std::move(shown)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
              if (failed) failed(reply.error().message());
              return;
            }
            // The id is stored before shown is called, so it is already known when that callback
            // runs.
            ours_.insert(reply.value());
            if (shown) shown(reply.value());
          });
}

void DesktopNotifier::on_action_invoked(uint id, const QString& action) {
  // Other programs' notifications share the server.
  if (action == "default" && ours_.contains(id)) emit tapped();
}

void DesktopNotifier::on_closed(uint id, uint) {
  // remove is true only for an id still in the set, so a repeated signal emits closed once.
  if (ours_.remove(id)) emit closed();
}

}  // namespace travik::system
