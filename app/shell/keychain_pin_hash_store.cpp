#include "app/shell/keychain_pin_hash_store.h"

#include <QStringDecoder>

namespace travik::app {

PinHashRead pin_hash_from_keychain(QKeychain::Error error, const QByteArray& data, const QString& error_text) {
  switch (error) {
    case QKeychain::NoError: {
      QStringDecoder utf8(QStringDecoder::Utf8);
      QString text = utf8.decode(data);
      if (utf8.hasError()) return {std::nullopt, "The stored PIN hash is not text; the app lock is off."};
      return {std::move(text), {}};
    }
    case QKeychain::EntryNotFound:
      return {};
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return {std::nullopt, "No keychain service is available (" + error_text + "); the app lock is off."};
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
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
  QObject::connect(job, &QKeychain::Job::finished, &context_, [this, job, loaded = std::move(loaded)] {
    PinHashRead read = pin_hash_from_keychain(job->error(), job->binaryData(), job->errorString());
    hash_ = std::move(read.hash);
    if (!read.problem.isEmpty() && log_) log_(read.problem);
    if (loaded) loaded();
  });
  job->start();
}

}  // namespace travik::app
