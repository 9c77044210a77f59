/*
 * Runs a fingerprint check as a chain of asynchronous bus calls: GetDefaultDevice, Claim,
 * VerifyStart, then the VerifyStatus signal. The steps pass the check's id along, and a reply
 * whose id is no longer current is dropped or used only to free the reader. A finished or
 * cancelled check goes through end_session, which takes the session out and has wind_down stop and
 * release what was started. Its id stays in holding_ until the reader is free, and a new check
 * waits in waiting_start_ for that.
 */
#include "app/shell/lock/fprintd_biometrics.h"

#include <pwd.h>
#include <unistd.h>

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <vector>

namespace travik::app {

namespace {

constexpr const char* kService = "net.reactivated.Fprint";
constexpr const char* kManagerPath = "/net/reactivated/Fprint/Manager";
constexpr const char* kManager = "net.reactivated.Fprint.Manager";
constexpr const char* kDevice = "net.reactivated.Fprint.Device";
// A method answers at once; only the reader's verification takes long.
constexpr int kCallTimeoutMs = 10000;
// Outside text shown in the settings: no service's message runs longer.
constexpr qsizetype kMaxShownError = 200;

bool is_error(const QDBusMessage& reply) { return reply.type() != QDBusMessage::ReplyMessage; }

bool no_service(const QDBusError& error) {
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected: return true;
    default:
      // The bus reports Spawn errors when it tried to start the service for the call and could
      // not, so they count as an absent service too.
      return error.name() == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
             error.name().startsWith("org.freedesktop.DBus.Error.Spawn.");
  }
}

bool fprint_error(const QDBusError& error, const char* name) {
  return error.name() == QStringLiteral("net.reactivated.Fprint.Error.") + name;
}

}  // namespace

QString current_os_user() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The name points into `buffer`, so it is copied out before the buffer goes; a failed lookup or
  // an unknown user falls through to the environment.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return QString::fromLocal8Bit(found->pw_name);
  }
  return qEnvironmentVariable("USER");
}

QString fingerprint_unavailable_reason(const QDBusError& error) {
  if (no_service(error)) return biometric_text::no_service;
  if (fprint_error(error, "NoSuchDevice")) return biometric_text::no_reader;
  if (fprint_error(error, "NoEnrolledPrints")) return biometric_text::no_enrolled_finger;
  return QStringLiteral("The fingerprint service could not be asked (%1).").arg(error.message().left(kMaxShownError));
}

FprintdBiometrics::FprintdBiometrics(QDBusConnection bus, std::chrono::milliseconds verify_limit, UserName user,
                                     QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      verify_limit_(verify_limit),
      user_(std::move(user)),
      watcher_(kService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] { finish({BiometricCheck::Outcome::failed}); });
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &FprintdBiometrics::service_left);
}

FprintdBiometrics::~FprintdBiometrics() {
  // No answer can arrive any more: the calls go out back to back.
  if (session_) wind_down(*session_, false);
}

void FprintdBiometrics::call(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments, Answer answer) {
  // No bus at all (a desktop without a system bus): a pending call would
  // never finish, so the answer is the bus's absence, a turn later.
  if (!bus_.isConnected()) {
    // Queued so that the answer never runs inside the caller's own call; with `this` as the
    // context it is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [answer = std::move(answer)] {
          if (answer) answer(QDBusMessage::createError(QDBusError::Disconnected, "not connected to the bus"));
        },
        Qt::QueuedConnection);
    return;
  }
  auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  // A child of this object, so destroying it ends the wait and no late reply reaches a lambda that
  // holds `this`.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answer = std::move(answer)] {
    watcher->deleteLater();
    if (answer) answer(watcher->reply());
  });
}

// ---- availability ----

void FprintdBiometrics::biometry_type(AvailabilityDone done) {
  call(kManagerPath, kManager, "GetDefaultDevice", {}, [this, done](const QDBusMessage& reply) {
    if (is_error(reply)) {
      done({BiometryKind::none, fingerprint_unavailable_reason(QDBusError(reply))});
      return;
    }
    const auto device = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (device.isEmpty()) {
      done({BiometryKind::none, biometric_text::no_reader});
      return;
    }
    call(device, kDevice, "ListEnrolledFingers", {user_()}, [done](const QDBusMessage& fingers) {
      if (is_error(fingers)) {
        done({BiometryKind::none, fingerprint_unavailable_reason(QDBusError(fingers))});
        return;
      }
      if (fingers.arguments().value(0).toStringList().isEmpty()) {
        done({BiometryKind::none, biometric_text::no_enrolled_finger});
        return;
      }
      done({BiometryKind::fingerprint, {}});
    });
  });
}

// ---- a check ----

void FprintdBiometrics::evaluate(const QString&, CheckDone done) {
  // Ends the previous check without calling its `done`, and may add to holding_, which is tested
  // below.
  cancel();
  // Ids are not reused, so a late reply to an earlier check fails current() and cannot touch the
  // new session.
  const quint64 id = ++next_id_;
  session_ = Session{id, std::move(done), {}, false, false, false};
  // Started before the wait for the reader, so time spent waiting counts against the limit.
  limit_.start(verify_limit_);
  // The reader of a check that just ended may still be held.
  if (!holding_.isEmpty()) {
    waiting_start_ = id;
    return;
  }
  start(id);
}

void FprintdBiometrics::start(quint64 id) {
  call(kManagerPath, kManager, "GetDefaultDevice", {}, [this, id](const QDBusMessage& reply) {
    if (!current(id)) return;
    const auto device = is_error(reply) ? QString() : reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (device.isEmpty()) {
      finish({BiometricCheck::Outcome::failed});
      return;
    }
    claim(id, device);
  });
}

void FprintdBiometrics::claim(quint64 id, const QString& device) {
  session_->device = device;
  // Set before the call goes out: a cancel in the meantime then puts the id in holding_, which
  // tells the reply handler that there is a reader to free.
  session_->claim_sent = true;
  call(device, kDevice, "Claim", {user_()}, [this, id, device](const QDBusMessage& reply) {
    if (!current(id)) {
      // Cancelled while the claim was on its way: a reader it won is freed.
      if (!holding_.contains(id)) return;
      if (!is_error(reply)) {
        release(id, device);
      } else {
        // A refused claim has nothing to release, but a waiting check may still be held up by this
        // id.
        reader_freed(id);
      }
      return;
    }
    if (is_error(reply)) {
      // Cleared before finish(): with claim_sent set and claimed unset, wind_down would put the id
      // in holding_ to wait for a claim reply that has already come, and later checks would be
      // held up by it.
      session_->claim_sent = false;
      finish({BiometricCheck::Outcome::failed});
      return;
    }
    session_->claimed = true;
    start_verify(id);
  });
}

void FprintdBiometrics::start_verify(quint64 id) {
  const QString device = session_->device;
  // Subscribed before VerifyStart so that a status sent right after the start is not missed.
  bus_.connect(kService, device, kDevice, "VerifyStatus", this, SLOT(on_verify_status(QString, bool)));
  session_->verify_sent = true;
  call(device, kDevice, "VerifyStart", {QStringLiteral("any")}, [this, id](const QDBusMessage& reply) {
    // Success needs no action here, since the result comes through on_verify_status.
    if (!current(id) || !is_error(reply)) return;
    // No verification runs, so wind_down goes straight to Release without VerifyStop.
    session_->verify_sent = false;
    finish({BiometricCheck::Outcome::failed});
  });
}

void FprintdBiometrics::on_verify_status(const QString& result, bool done) {
  if (!session_ || !session_->verify_sent) return;
  // Not final (a swipe too short, a finger off centre): fprintd asks for
  // another touch itself.
  if (!done) return;
  if (result == "verify-match") {
    finish({BiometricCheck::Outcome::matched});
  } else if (result == "verify-no-match") {
    finish({BiometricCheck::Outcome::not_matched});
  } else {
    finish({BiometricCheck::Outcome::failed});
  }
}

void FprintdBiometrics::finish(BiometricCheck check) {
  // The session is gone before `done` runs, so the callback may start a new check at once.
  auto ended = end_session();
  if (ended && ended->done) ended->done(check);
}

void FprintdBiometrics::cancel() { end_session(); }

std::optional<FprintdBiometrics::Session> FprintdBiometrics::end_session() {
  if (!session_) return std::nullopt;
  Session ended = std::move(*session_);
  session_.reset();
  limit_.stop();
  if (waiting_start_ == ended.id) waiting_start_.reset();
  wind_down(ended, true);
  return ended;
}

// ---- freeing the reader ----

void FprintdBiometrics::wind_down(Session& session, bool chained) {
  if (session.verify_sent) {
    bus_.disconnect(kService, session.device, kDevice, "VerifyStatus", this, SLOT(on_verify_status(QString, bool)));
  }
  if (!session.claim_sent) return;
  holding_.insert(session.id);
  // A claim still on its way is released when it answers (claim()).
  if (!session.claimed) return;
  const QString device = session.device;
  const quint64 id = session.id;
  if (!chained) {
    // The replies are not waited for; sending VerifyStop first keeps the order that the chained
    // path gets by waiting.
    if (session.verify_sent) bus_.asyncCall(QDBusMessage::createMethodCall(kService, device, kDevice, "VerifyStop"));
    bus_.asyncCall(QDBusMessage::createMethodCall(kService, device, kDevice, "Release"));
    return;
  }
  if (!session.verify_sent) {
    release(id, device);
    return;
  }
  // Released only once the verification has stopped.
  call(device, kDevice, "VerifyStop", {}, [this, id, device](const QDBusMessage&) {
    // service_left() may have emptied holding_ meanwhile; a Release would then start the service
    // again.
    if (holding_.contains(id)) release(id, device);
  });
}

void FprintdBiometrics::release(quint64 id, const QString& device) {
  // Any reply counts, an error or a timeout included, so a failed Release does not hold up the
  // next check for good.
  call(device, kDevice, "Release", {}, [this, id](const QDBusMessage&) { reader_freed(id); });
}

void FprintdBiometrics::reader_freed(quint64 ended) {
  holding_.remove(ended);
  // Several checks can end in quick succession; the waiting one starts when the last of them has
  // freed its reader.
  if (!holding_.isEmpty() || !waiting_start_) return;
  const quint64 next = *waiting_start_;
  waiting_start_.reset();
  if (current(next)) start(next);
}

// The service went away: whatever it held is gone with it, and nothing is
// sent, since a call would start a new fprintd.
void FprintdBiometrics::service_left() {
  holding_.clear();
  if (session_) {
    // With both flags down wind_down sends no call, and end_session() also drops a start that was
    // still waiting.
    session_->claim_sent = false;
    session_->claimed = false;
    finish({BiometricCheck::Outcome::failed});
  }
}

}  // namespace travik::app
