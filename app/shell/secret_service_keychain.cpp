/*
 * Reads, writes and removes keychain items through asynchronous QtKeychain jobs, one new job per
 * call. Each method builds its job, connects the finished signal and then starts it; the result
 * reaches the caller later through the `done` callback. Outcomes are reduced to found, missing or
 * failed for reads, and to a problem text for writes and removals, where empty text means success.
 */
#include "app/shell/secret_service_keychain.h"

namespace travik::app {

namespace {

template <typename Job>
Job* make_job(const QString& item) {
  // The job deletes itself once finished.
  auto* job = new Job(QString::fromLatin1(kPinKeychainService));
  job->setAutoDelete(true);
  // Without a usable keychain the job fails instead of storing the secret in plain text.
  job->setInsecureFallback(false);
  job->setKey(item);
  return job;
}

QString write_problem(QKeychain::Job* job) {
  if (job->error() == QKeychain::NoError) return {};
  // Removing an item that is not there counts as success, since the wanted state is reached; the
  // cast keeps the same error a problem for a write.
  if (job->error() == QKeychain::EntryNotFound && qobject_cast<QKeychain::DeletePasswordJob*>(job)) return {};
  // A failure without text of its own still needs some, or the caller would take the empty string
  // for success.
  return job->errorString().isEmpty() ? QStringLiteral("the keychain refused") : job->errorString();
}

}  // namespace

KeychainRead keychain_read_from_job(QKeychain::Error error, const QByteArray& data, const QString& error_text) {
  switch (error) {
    case QKeychain::NoError:
      return {KeychainRead::Status::found, data, {}};
    case QKeychain::EntryNotFound:
      return {KeychainRead::Status::missing, {}, {}};
    default:
      return {KeychainRead::Status::failed, {}, error_text.isEmpty() ? QStringLiteral("unknown error") : error_text};
  }
}

void SecretServiceKeychain::read(const QString& item, ReadDone done) {
  auto* job = make_job<QKeychain::ReadPasswordJob>(item);
  // With context_ as receiver, the callback is dropped if context_ is destroyed before the job
  // finishes.
  QObject::connect(job, &QKeychain::Job::finished, &context_, [job, done = std::move(done)] {
    done(keychain_read_from_job(job->error(), job->binaryData(), job->errorString()));
  });
  job->start();
}

void SecretServiceKeychain::write(const QString& item, const QByteArray& data, WriteDone done) {
  auto* job = make_job<QKeychain::WritePasswordJob>(item);
  // Stored as text, so that the desktop's own tools show what is there.
  job->setTextData(QString::fromUtf8(data));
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
