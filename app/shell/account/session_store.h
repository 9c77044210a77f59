// The signed-in session's bytes in the secret store, under the service
// "com.travik.app.account". Saving always replaces (delete, then add) and
// never falls back to another place. Reading looks in the data-protection
// namespace first, then in the two legacy places ("com.travik.app.account",
// then "com.travik.app"); a legacy hit is moved into the data-protection
// namespace and only then removed from its place. Removing clears all
// three places.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/account/secret_store.h"
#include "app/shell/log_writer.h"

namespace travik::app {

inline constexpr const char* kAccountSecretService = "com.travik.app.account";
inline constexpr const char* kLegacyAccountSecretService = "com.travik.app";

class SessionStore {
 public:
  using Done = std::function<void(QString problem)>;  // empty on success
  // found with the bytes, missing when no place holds one, failed when a
  // place could not be read and none held one.
  using Found = std::function<void(KeychainRead)>;

  // `store` must outlive this object; `log_error` receives its failures.
  SessionStore(SecretStore& store, LogWriter log_error) : store_(store), log_error_(std::move(log_error)) {}

  void save(const QString& key, const QByteArray& value, Done done);
  void load(const QString& key, Found done);
  // Statuses are ignored; `done` runs once all three removals answered.
  void remove(const QString& key, std::function<void()> done);

 private:
  // `failed` carries a failure of an earlier place, reported when no later
  // place holds the session.
  void load_legacy(const QString& key, int place, KeychainRead failed, Found done);
  void migrate(const SecretKey& from, const QByteArray& value, Found done);
  std::weak_ptr<int> weak() const { return alive_; }

  SecretStore& store_;
  LogWriter log_error_;
  // Answers that arrive after this object is gone end their chain there.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace travik::app
