/*
 * Reads, writes and deletes secrets as asynchronous QtKeychain jobs and reports each result
 * through a callback. Writes and deletes build their job here, connect to its finished signal,
 * then start it; reads are handed to read_keychain_item with the same service name, so all three
 * address the same item.
 */
#include "app/shell/account/keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include "app/shell/lock/secret_service_keychain.h"

namespace travik::app {
namespace {

// QtKeychain names an item by service and key only, so the legacy
// namespace is a service name of its own.
QString service_name(const SecretKey& key) {
  // Service com.travik.app.account becomes com.travik.app.account.legacy, so both namespaces can
  // hold the same account name side by side.
  return key.space == SecretNamespace::legacy ? key.service + ".legacy" : key.service;
}

template <typename Job>
Job* make_job(const SecretKey& key) {
  auto* job = new Job(service_name(key));  // deletes itself once finished
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(key.account);
  return job;
}

QString problem_of(QKeychain::Job* job, bool missing_is_fine) {
  if (job->error() == QKeychain::NoError) return {};
  if (missing_is_fine && job->error() == QKeychain::EntryNotFound) return {};
  return job->errorString().isEmpty() ? QStringLiteral("the keychain refused") : job->errorString();
}

}  // namespace

void KeychainSecretStore::read(const SecretKey& key, ReadDone done) {
  read_keychain_item(service_name(key), key.account, &context_, [done = std::move(done)](KeychainRead read) {
    // An item with no bytes counts as missing, so callers need not handle a found but empty
    // secret.
    if (read.status == KeychainRead::Status::found && read.data.isEmpty()) read.status = KeychainRead::Status::missing;
    done(read);
  });
}

void KeychainSecretStore::add(const SecretKey& key, const QByteArray& value, WriteDone done) {
  auto* job = make_job<QKeychain::WritePasswordJob>(key);
  job->setBinaryData(value);
  // The job pointer is still valid in the handler because auto-delete comes after finished.
  QObject::connect(job, &QKeychain::Job::finished, &context_,
                   [job, done = std::move(done)] { done(problem_of(job, false)); });
  job->start();
}

void KeychainSecretStore::remove(const SecretKey& key, WriteDone done) {
  auto* job = make_job<QKeychain::DeletePasswordJob>(key);
  QObject::connect(job, &QKeychain::Job::finished, &context_,
                   [job, done = std::move(done)] { done(problem_of(job, true)); });
  job->start();
}

}  // namespace travik::app
