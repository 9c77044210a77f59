// Shows notifications through the desktop's notification server
// (org.freedesktop.Notifications on the session bus) and reports taps.
// Without a server nothing is shown and nothing fails.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

namespace travik::system {

struct DesktopNotification {
  QString title;
  QString body;
  QString sound_file;  // an absolute path, or empty for the server's own sound
};

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  using Failure = std::function<void(const QString& error)>;

  explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  // A notification server owns its name on the bus.
  bool available() const;
  // Asks the server for its name without blocking: `answered(true)` when
  // one answers (started on demand by the bus if need be).
  void check_server(std::function<void(bool answered)> answered);
  // Hands the notification over without waiting; `failed` hears a refusal
  // or a missing server, and `shown` (if set) the server's id.
  void show(const DesktopNotification& notification, Failure failed = {}, std::function<void(uint)> shown = {});

 signals:
  // The user clicked one of our notifications.
  void tapped();
  // One of our notifications went away (dismissed, expired or clicked).
  void closed();

 private slots:
  void on_action_invoked(uint id, const QString& action);
  void on_closed(uint id, uint reason);

 private:
  QDBusConnection bus_;
  QSet<uint> ours_;
};

}  // namespace travik::system
