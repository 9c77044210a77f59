/*
 * Stores, reads and removes keychain items through one QtKeychain job per call, and passes each
 * result to the caller's callback. A read has a second step: an item reported missing is looked up
 * over D-Bus, so that a locked collection counts as a failure and not as an absent item. Writes
 * and removals answer with a problem text, empty on success. Each job is connected before it is
 * started, and the callbacks hang on a context object, so they are dropped once that object is
 * gone.
 */
#include "app/shell/lock/secret_service_keychain.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace travik::app {

namespace {

// Prepares a job without starting it: the caller connects to `finished` first and then calls
// start().
template <typename Job>
Job* make_job(const QString& item) {
  // The job deletes itself once finished.
  auto* job = new Job(QString::fromLatin1(kPinKeychainService));
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(item);
  return job;
}

using SecretAttributes = QMap<QString, QString>;

// Whether the Secret Service holds an item of QtKeychain's `service` and
// `key` in a locked collection (and none unlocked). Without an answer (no
// Secret Service, another keychain) nothing is known to be locked.
void ask_whether_locked(const QString& service, const QString& key, QObject* context,
                        std::function<void(bool locked)> done) {
  // A static initializer runs once, however many reads ask. QtDBus can't marshal the attribute map
  // before its type is registered.
  static const bool registered = [] {
    qDBusRegisterMetaType<SecretAttributes>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    return true;
  }();
  (void)registered;
  QDBusMessage search = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
      QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
  // The search matches on attributes, so key and service must stand under the names the items
  // carry; otherwise a locked item would go unseen and pass for missing.
  search << QVariant::fromValue(SecretAttributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
  // The wait is bounded at five seconds; a timeout arrives as an error message and so takes the
  // "not locked" path below.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(search, 5'000), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // SearchItems returns two lists, the unlocked items first and the locked ones second; a reply
    // of another shape tells nothing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return done(false);
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    // With no unlocked and one locked item this is true; with one of each it is false, since the
    // item could have been read.
    done(unlocked.isEmpty() && !locked.isEmpty());
  });
}

// Empty means success. Deleting an entry that is not there also counts as success, because the
// wanted end is reached; the cast limits this to delete jobs.
QString write_problem(QKeychain::Job* job) {
  if (job->error() == QKeychain::NoError) return {};
  if (job->error() == QKeychain::EntryNotFound && qobject_cast<QKeychain::DeletePasswordJob*>(job)) return {};
  return job->errorString().isEmpty() ? QStringLiteral("the keychain refused") : job->errorString();
}

}  // namespace

KeychainRead keychain_read_from_job(QKeychain::Error error, const QByteArray& data, const QString& error_text) {
  switch (error) {
    case QKeychain::NoError: return {KeychainRead::Status::found, data, {}};
    case QKeychain::EntryNotFound: return {KeychainRead::Status::missing, {}, {}};
    default:
      return {KeychainRead::Status::failed, {}, error_text.isEmpty() ? QStringLiteral("unknown error") : error_text};
  }
}

void read_keychain_item(const QString& service, const QString& key, QObject* context,
                        std::function<void(KeychainRead)> done) {
  auto* job = new QKeychain::ReadPasswordJob(service);  // deletes itself once finished
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(key);
  QObject::connect(job, &QKeychain::Job::finished, context, [job, service, key, context, done = std::move(done)] {
    KeychainRead read = keychain_read_from_job(job->error(), job->binaryData(), job->errorString());
    if (read.status != KeychainRead::Status::missing) return done(read);
    // The first result is held back until this answer is in, so `done` runs once for the whole
    // read.
    ask_whether_locked(service, key, context, [read, done](bool locked) {
      if (!locked) return done(read);
      done({KeychainRead::Status::failed, {}, QStringLiteral("the keychain is locked")});
    });
  });
  job->start();
}

void SecretServiceKeychain::read(const QString& item, ReadDone done) {
  read_keychain_item(QString::fromLatin1(kPinKeychainService), item, &context_, std::move(done));
}

void SecretServiceKeychain::write(const QString& item, const QByteArray& data, WriteDone done) {
  auto* job = make_job<QKeychain::WritePasswordJob>(item);
  // Stored as text, so that the desktop's own tools show what is there.
  job->setTextData(QString::fromUtf8(data));
  // The job's error is read inside the handler, while the job still exists; it deletes itself
  // afterwards.
  QObject::connect(job, &QKeychain::Job::finished, &context_,
                   [job, done = std::move(done)] { done(write_problem(job)); });
  job->start();
}

void SecretServiceKeychain::remove(const QString& item, WriteDone done) {
  auto* job = make_job<QKeychain::DeletePasswordJob>(item);
  QObject::connect(job, &QKeychain::Job::finished, &context_,
                   [job, done = std::move(done)] { done(write_problem(job)); });
  job->start();
}

}  // namespace travik::app
