// The account operations the account view model drives; the account
// service implements them over the backend, tests give a fake.
#pragma once

#include <QString>
#include <expected>
#include <functional>

namespace travik::app {

// Why an account operation failed. `message` is the backend's own text when
// it sent one.
struct AccountFailure {
  enum class Kind { offline, refused, cancelled, session_expired, user_gone, decode };
  Kind kind = Kind::offline;
  int status = 0;
  QString code;
  QString message;
};

template <class T>
using AccountOutcome = std::expected<T, AccountFailure>;

class AccountActions {
 public:
  using Done = std::function<void(AccountOutcome<void>)>;

  virtual ~AccountActions() = default;
  virtual void sign_in_with_password(const QString& email, const QString& password, Done done) = 0;
  // Done with true when the address awaits confirmation (no session yet).
  virtual void sign_up(const QString& email, const QString& password,
                       std::function<void(AccountOutcome<bool>)> done) = 0;
  virtual void resend_confirmation(const QString& email, Done done) = 0;
  virtual void reset_password(const QString& email, Done done) = 0;
  // Apple, through the backend's web sign-in in the browser; offered only
  // once the backend said it holds Apple's credentials.
  virtual bool apple_available() const = 0;
  virtual void begin_web_sign_in(Done done) = 0;
  virtual void cancel_web_sign_in() = 0;
  // Google, through the browser and a redirect to this computer.
  virtual bool google_available() const = 0;
  virtual void sign_in_with_google(Done done) = 0;
  virtual void cancel_google_sign_in() = 0;
  virtual void save_birth_year(int year, Done done) = 0;
  virtual void sign_out(Done done) = 0;
  virtual void delete_account(Done done) = 0;
  // The session could not be stored (no keychain service): it lasts for this run.
  virtual bool session_kept_for_run_only() const = 0;
  // Reads the stored session again after the keychain could not be read.
  virtual void read_stored_session() = 0;
};

}  // namespace travik::app
