// Fingerprint sign-in through fprintd, the service Linux desktops use for
// it (net.reactivated.Fprint on the system bus). Biometrics are available
// when the service has a default reader and the user signed in to the
// computer has a finger enrolled on it. A check claims the reader for that
// user, starts a verification against any enrolled finger and waits for
// the final VerifyStatus; then it stops the verification and releases the
// reader. Every call is asynchronous; a check ends after `verify_limit`
// without a final answer, and when the service leaves the bus.
#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "app/shell/lock/biometric_unlock.h"

namespace travik::app {

inline constexpr std::chrono::milliseconds kFingerprintVerifyLimit{30000};

// The login name of the user this process runs as, read at each call.
QString current_os_user();

// Why an availability question failed, in the settings switch's words.
QString fingerprint_unavailable_reason(const QDBusError& error);

class FprintdBiometrics : public QObject, public BiometricUnlock {
  Q_OBJECT

 public:
  using UserName = std::function<QString()>;

  // `bus` is where fprintd answers: the system bus on a desktop, a private
  // bus in tests.
  explicit FprintdBiometrics(QDBusConnection bus, std::chrono::milliseconds verify_limit = kFingerprintVerifyLimit,
                             UserName user = current_os_user, QObject* parent = nullptr);
  ~FprintdBiometrics() override;

  void biometry_type(AvailabilityDone done) override;
  // fprintd shows no prompt of its own, so `reason` is not sent.
  void evaluate(const QString& reason, CheckDone done) override;
  void cancel() override;

 private slots:
  void on_verify_status(const QString& result, bool done);

 private:
  struct Session {
    quint64 id = 0;
    CheckDone done;
    QString device;
    bool claim_sent = false;
    bool claimed = false;
    bool verify_sent = false;
  };
  using Answer = std::function<void(const QDBusMessage& reply)>;

  void call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
            Answer answer);
  void start(quint64 id);
  void claim(quint64 id, const QString& device);
  void start_verify(quint64 id);
  bool current(quint64 id) const { return session_ && session_->id == id; }
  void finish(BiometricCheck check);
  // The running check ends, without an answer; the reader is freed.
  std::optional<Session> end_session();
  // Stops what the session started on the reader and frees it; `chained`
  // waits for each answer before the next call.
  void wind_down(Session& session, bool chained);
  void release(quint64 id, const QString& device);
  void reader_freed(quint64 id);
  void service_left();

  QDBusConnection bus_;
  std::chrono::milliseconds verify_limit_;
  UserName user_;
  QDBusServiceWatcher watcher_;
  QTimer limit_;
  std::optional<Session> session_;
  quint64 next_id_ = 0;
  // Ended checks whose reader is not released yet; a new check waits for them.
  QSet<quint64> holding_;
  std::optional<quint64> waiting_start_;
};

}  // namespace travik::app
