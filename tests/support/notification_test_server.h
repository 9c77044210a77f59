// A notification server of our own for tests on a private session bus
// (dbus-run-session): owns org.freedesktop.Notifications on a connection of
// its own, records every Notify call and can emit ActionInvoked.
#pragma once

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace travik::testing {

// Keeps five of the eight Notify arguments; the replaced id, the icon and the timeout are dropped.
// handleMessage fills it by position, so the order of the fields matters.
struct RecordedNotification {
  uint id;
  QString app_name;
  QString summary;
  QString body;
  QStringList actions;
  QVariantMap hints;
};

class NotificationTestServer : public QDBusVirtualObject {
 public:
  NotificationTestServer()
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "travik-test-notification-server")) {}
  ~NotificationTestServer() override {
    if (started_) {
      bus_.unregisterObject(kPath);
      bus_.unregisterService(kService);
    }
    QDBusConnection::disconnectFromBus("travik-test-notification-server");
  }

  // False when there is no session bus or the name is taken.
  bool start() {
    // The object is registered before the name, so a client that sees the name also finds the
    // object behind it.
    started_ = bus_.isConnected() && bus_.registerVirtualObject(kPath, this, QDBusConnection::SingleNode) &&
               bus_.registerService(kService);
    return started_;
  }
  // Plays the user choosing an action. The id is not checked against received(), so a test can
  // also send one that was never handed out.
  void press(uint id, const QString& action = "default") {
    auto signal = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
    signal << id << action;
    bus_.send(signal);
  }
  // The notification went away; reason 2: the user dismissed it.
  void close(uint id, uint reason = 2) {
    auto signal = QDBusMessage::createSignal(kPath, kService, "NotificationClosed");
    signal << id << reason;
    bus_.send(signal);
  }
  // This is the live list: a later Notify can move its elements, so hold no references to them
  // across calls.
  const std::vector<RecordedNotification>& received() const { return received_; }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // A Notify with another number of arguments falls through to the UnknownMethod error.
    if (message.member() == "Notify" && message.arguments().size() == 8) {
      const auto args = message.arguments();
      // Each call gets a fresh id, even one that asks to replace an earlier notification. Counting
      // starts at 1 because the notification specification rules out 0.
      const uint id = next_id_++;
      // The hints arrive as a still-marshalled D-Bus map, which qdbus_cast unpacks; the plain
      // strings need no such step.
      received_.push_back({id, args[0].toString(), args[3].toString(), args[4].toString(), args[5].toStringList(),
                           qdbus_cast<QVariantMap>(args[6])});
      connection.send(message.createReply(QVariant::fromValue(id)));
      return true;
    }
    if (message.member() == "GetCapabilities") {
      connection.send(message.createReply(QStringList{"actions", "body", "sound"}));
      return true;
    }
    if (message.member() == "GetServerInformation") {
      auto reply = message.createReply();
      // The order is fixed by the specification: name, vendor, version, specification version.
      reply << QString("travik-test") << QString("travik") << QString("1.0") << QString("1.2");
      connection.send(reply);
      return true;
    }
    // Returning true even here tells Qt that the message has been answered, so it sends no error
    // of its own.
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    return true;
  }

 private:
  static constexpr const char* kService = "org.freedesktop.Notifications";
  static constexpr const char* kPath = "/org/freedesktop/Notifications";
  QDBusConnection bus_;
  bool started_ = false;
  uint next_id_ = 1;
  std::vector<RecordedNotification> received_;
};

}  // namespace travik::testing
