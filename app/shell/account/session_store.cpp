/*
 * Saves, loads, migrates and clears one session value as chains of asynchronous store calls, each
 * step started from the previous answer. load() tries the current place, then load_legacy() walks
 * the two older ones, and a hit there passes through migrate(), which reuses save(). Between steps
 * the chains test a weak pointer to alive_; if the object is gone they stop, and the caller's
 * callback does not run.
 */
#include "app/shell/account/session_store.h"

#include <array>
#include <memory>

namespace travik::app {
namespace {

SecretKey data_protection(const QString& key) { return {kAccountSecretService, key, SecretNamespace::data_protection}; }

std::array<SecretKey, 2> legacy_places(const QString& key) {
  return {SecretKey{kAccountSecretService, key, SecretNamespace::legacy},
          SecretKey{kLegacyAccountSecretService, key, SecretNamespace::legacy}};
}

}  // namespace

void SessionStore::save(const QString& key, const QByteArray& value, Done done) {
  const SecretKey target = data_protection(key);
  // The removal's result is ignored: if the old item could not be deleted, the add is still tried
  // and its own result decides.
  store_.remove(target, [this, alive = weak(), target, value, done = std::move(done)](const QString&) {
    if (alive.expired()) return;
    store_.add(target, value, [this, done](const QString& problem) {
      if (!problem.isEmpty()) {
        const QString failure = QStringLiteral("Failed to store auth session (status %1)").arg(problem);
        if (log_error_) log_error_(failure, "SessionStore::save");
        return done(failure);
      }
      done({});
    });
  });
}

void SessionStore::load(const QString& key, Found done) {
  store_.read(data_protection(key), [this, alive = weak(), key, done = std::move(done)](KeychainRead read) {
    if (alive.expired()) return;
    if (read.status == KeychainRead::Status::found) return done(read);
    const KeychainRead none{KeychainRead::Status::missing, {}, {}};
    // Only a real failure is carried along. If the first read failed and both legacy places are
    // missing, the caller hears failed; if all three are missing, it hears missing.
    load_legacy(key, 0, read.status == KeychainRead::Status::failed ? read : none, done);
  });
}

void SessionStore::load_legacy(const QString& key, int place, KeychainRead failed, Found done) {
  if (place >= 2) return done(failed);
  const SecretKey from = legacy_places(key)[place];
  store_.read(from, [this, alive = weak(), key, place, from, failed, done = std::move(done)](KeychainRead read) {
    if (alive.expired()) return;
    if (read.status == KeychainRead::Status::found) return migrate(from, read.data, done);
    load_legacy(key, place + 1, read.status == KeychainRead::Status::failed ? read : failed, done);
  });
}

void SessionStore::migrate(const SecretKey& from, const QByteArray& value, Found done) {
  save(from.account, value, [this, alive = weak(), from, value, done = std::move(done)](const QString& problem) {
    if (alive.expired()) return;
    if (!problem.isEmpty()) {
      if (log_error_) {
        log_error_(QStringLiteral("Keychain session migration to data-protection keychain failed (%1); keeping legacy "
                                  "item, will retry next launch")
                       .arg(problem),
                   "SessionStore::migrate");
      }
      // The session is still usable, so the caller gets it as found; the legacy copy stays for a
      // later load.
      return done({KeychainRead::Status::found, value, {}});
    }
    // Reached only after the new copy is stored. A failed removal does not matter to the caller,
    // as the next load finds the new copy first.
    store_.remove(from, [value, done](const QString&) { done({KeychainRead::Status::found, value, {}}); });
  });
}

void SessionStore::remove(const QString& key, std::function<void()> done) {
  const auto legacy = legacy_places(key);
  store_.remove(data_protection(key), [this, alive = weak(), legacy, done = std::move(done)](const QString&) {
    if (alive.expired()) return;
    store_.remove(legacy[0], [this, alive, legacy, done](const QString&) {
      if (alive.expired()) return;
      store_.remove(legacy[1], [done](const QString&) {
        if (done) done();
      });
    });
  });
}

}  // namespace travik::app
