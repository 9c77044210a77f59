// A fingerprint service of our own for tests on a private session bus
// (dbus-run-session): owns net.reactivated.Fprint on a connection of its
// own, with at most one reader, the fingers enrolled per user, a log of the
// calls that touch the reader, and the verification's statuses sent when
// the test says so. It keeps fprintd's rules: one claimer, verification
// only while claimed, no Release during a verification.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace travik::testing {

class FakeFprintd : public QDBusVirtualObject {
 public:
  static constexpr const char* kService = "net.reactivated.Fprint";
  static constexpr const char* kDevicePath = "/net/reactivated/Fprint/Device/0";

  bool has_reader = true;
  // Newer fprintd answers ListEnrolledFingers for a user without fingers
  // with an error, older ones with an empty list.
  bool none_enrolled_is_error = true;
  QHash<QString, QStringList> enrolled;
  // Set: Claim answers with this error name.
  QString claim_error;
  // Claim answers only when the test calls answer_claim().
  bool hold_claim = false;
  // VerifyStop answers this much later, once the reader has stopped (as
  // fprintd does when a verification must be cancelled).
  int stop_delay_ms = 0;
  // "Claim <user>", "VerifyStart <finger>", "VerifyStop", "Release", in order.
  QStringList calls;
  bool claimed = false;
  bool verifying = false;
  // A call the fake's rules refuse (Release while verifying, a second
  // claim, a verification without a claim).
  QStringList broken_rules;

  FakeFprintd() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "travik-fake-fprintd")) {}
  ~FakeFprintd() override {
    vanish();
    QDBusConnection::disconnectFromBus("travik-fake-fprintd");
  }

  // False when there is no session bus or the name is taken.
  bool start() {
    started_ = bus_.isConnected() &&
               bus_.registerVirtualObject("/net/reactivated/Fprint", this, QDBusConnection::SubPath) &&
               bus_.registerService(kService);
    return started_;
  }
  // The service leaves the bus, as when fprintd exits.
  void vanish() {
    if (!started_) return;
    started_ = false;
    bus_.unregisterService(kService);
    bus_.unregisterObject("/net/reactivated/Fprint", QDBusConnection::UnregisterTree);
    claimed = false;
    verifying = false;
  }
  void status(const QString& result, bool done) {
    auto signal = QDBusMessage::createSignal(kDevicePath, "net.reactivated.Fprint.Device", "VerifyStatus");
    signal << result << done;
    bus_.send(signal);
  }
  void answer_claim() {
    if (!held_claim_) return;
    QDBusMessage held = *held_claim_;
    held_claim_.reset();
    claimed = true;
    bus_.send(held.createReply());
  }
  bool claim_waiting() const { return held_claim_.has_value(); }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    const auto args = message.arguments();
    auto reply = [&](const QVariantList& values = {}) {
      auto answer = message.createReply();
      answer.setArguments(values);
      connection.send(answer);
      return true;
    };
    auto refuse = [&](const char* name) {
      connection.send(message.createErrorReply(QStringLiteral("net.reactivated.Fprint.Error.") + name, name));
      return true;
    };
    if (message.path() == "/net/reactivated/Fprint/Manager" && member == "GetDefaultDevice") {
      if (!has_reader) return refuse("NoSuchDevice");
      return reply({QVariant::fromValue(QDBusObjectPath(kDevicePath))});
    }
    if (message.path() != kDevicePath || !has_reader) {
      connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
      return true;
    }
    if (member == "ListEnrolledFingers") {
      const QStringList fingers = enrolled.value(args.value(0).toString());
      if (fingers.isEmpty() && none_enrolled_is_error) return refuse("NoEnrolledPrints");
      return reply({fingers});
    }
    if (member == "Claim") {
      calls << "Claim " + args.value(0).toString();
      if (claimed) {
        broken_rules << "a second Claim";
        return refuse("AlreadyInUse");
      }
      if (!claim_error.isEmpty()) return refuse(claim_error.toUtf8().constData());
      if (hold_claim) {
        message.setDelayedReply(true);
        held_claim_ = message;
        return true;
      }
      claimed = true;
      return reply();
    }
    if (member == "VerifyStart") {
      calls << "VerifyStart " + args.value(0).toString();
      if (!claimed) {
        broken_rules << "VerifyStart without a claim";
        return refuse("ClaimDevice");
      }
      verifying = true;
      return reply();
    }
    if (member == "VerifyStop") {
      calls << "VerifyStop";
      if (!verifying) return refuse("NoActionInProgress");
      if (stop_delay_ms > 0) {
        message.setDelayedReply(true);
        QTimer::singleShot(stop_delay_ms, [this, message, connection] {
          verifying = false;
          connection.send(message.createReply());
        });
        return true;
      }
      verifying = false;
      return reply();
    }
    if (member == "Release") {
      calls << "Release";
      if (verifying) broken_rules << "Release while verifying";
      if (!claimed) return refuse("ClaimDevice");
      claimed = false;
      verifying = false;
      return reply();
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
  }

 private:
  QDBusConnection bus_;
  bool started_ = false;
  std::optional<QDBusMessage> held_claim_;
};

}  // namespace travik::testing
