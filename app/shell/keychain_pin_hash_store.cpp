/*
 * Reads the PIN hash from the keychain and turns each way the read can end into a hash, a log line
 * or neither. reload() starts an asynchronous job; its finished handler passes the result through
 * pin_hash_from_keychain, stores the hash, logs any problem and then calls the callback. Until
 * then read_pin_hash() gives the previous answer.
 */
#include "app/shell/keychain_pin_hash_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringDecoder>

namespace travik::app {

bool keychain_service_running() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  const QStringList names{"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"};
  QDBusConnectionInterface* dbus = bus.interface();
  // A service that is not running yet still counts if the bus can start it on demand.
  const QStringList activatable = dbus->activatableServiceNames().value();
  for (const QString& name : names) {
    if (dbus->isServiceRegistered(name).value() || activatable.contains(name)) return true;
  }
  return false;
}

PinHashRead pin_hash_from_keychain(QKeychain::Error error, const QByteArray& data, const QString& error_text,
                                   bool service_running) {
  const PinHashRead no_service{
      std::nullopt, "No keychain service is running on this desktop, so no app-lock PIN can be stored; the app lock is off.",
      LogLevel::info};
  switch (error) {
    case QKeychain::NoError: {
      QStringDecoder utf8(QStringDecoder::Utf8);
      QString text = utf8.decode(data);
      // Bytes that are not valid UTF-8, such as a lone 0xFF, give no hash instead of a text with
      // replacement characters.
      if (utf8.hasError()) return {std::nullopt, "The stored PIN hash is not text; the app lock is off."};
      return {std::move(text), {}};
    }
    case QKeychain::EntryNotFound:
      // No hash and an empty problem, so nothing is logged.
      return {};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return no_service;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
      // The error code alone does not tell a missing service from a real failure. With a service
      // present, the break leads to the error line below.
      if (!service_running) return no_service;
      break;
  }
  return {std::nullopt, "The PIN hash could not be read from the keychain (" + error_text + "); the app lock is off."};
}

KeychainPinHashStore::KeychainPinHashStore(Log log) : log_(std::move(log)) {}

void KeychainPinHashStore::reload(std::function<void()> loaded) {
  // The job deletes itself once finished.
  auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kPinKeychainService));
  job->setAutoDelete(true);
  job->setKey(QString::fromLatin1(kPinKeychainAccount));
  // With context_ as the receiver, the connection ends with the store, so the captured this is not
  // used afterwards.
  QObject::connect(job, &QKeychain::Job::finished, &context_, [this, job, loaded = std::move(loaded)] {
    // A missing entry is an ordinary answer here, so the bus is asked about services only after a
    // real failure.
    const bool failed = job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound;
    PinHashRead read = pin_hash_from_keychain(job->error(), job->binaryData(), job->errorString(),
                                              !failed || keychain_service_running());
    // Stored before loaded() runs, so a callback that calls read_pin_hash() sees the new result.
    hash_ = std::move(read.hash);
    if (!read.problem.isEmpty() && log_) log_(read.level, read.problem);
    if (loaded) loaded();
  });
  job->start();
}

}  // namespace travik::app
