// The application's one signed-in identity: it keeps the session in the
// secret store, refreshes the access token before it expires, turns what
// happens into authentication events, and runs what a session needs each
// time one is present (the accepted terms, adopting the rows made while
// signed out, linking this install, seeding the review deck). Sign-in by
// e-mail, password reset, sign-up confirmation, the web sign-in's callback,
// sign-out and deletion go through it. Main thread only.
#pragma once

#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <expected>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/account/account_actions.h"
#include "app/shell/account/account_session_data.h"
#include "app/shell/account/session_store.h"
#include "app/shell/account/account_session.h"
#include "app/shell/app_notifications.h"
#include "app/shell/backend/backend_client.h"
#include "app/clock/app_clock.h"
#include "app/shell/log_writer.h"
#include "app/shell/main_thread_post.h"
#include "core/facade/travik_database.h"

namespace travik::app {

inline constexpr const char* kTermsVersionKey = "travik.legal.termsAcceptedVersion";
inline constexpr const char* kTermsAcceptedAtKey = "travik.legal.termsAcceptedAt";
inline constexpr const char* kCurrentTermsVersion = "2026-06-18";
inline constexpr const char* kInstallIdKey = "travik.analytics.installID";
inline constexpr const char* kSessionSecretKey = "travik.auth.session";
inline constexpr const char* kWebSignInRedirect = "travik://oauth-callback";

class AccountService : public AccountSession, public AccountActions {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<std::shared_ptr<facade::TravikDatabase>()> core;  // null while the database is closed
    NotificationCenter* events = nullptr;
    LogWriter log_info;                         // notes
    LogWriter log_error;                        // failures
    AppClock clock;                             // session expiries and the terms' acceptance
    std::function<void(const QUrl&)> open_url;  // the system browser
    // Runs after each session-bearing event with the user id (review-deck seeding).
    std::function<void(const QString& user_id)> after_session;
    // Waits before a renewal the server could not answer is tried again;
    // null: a real timer. Tests record the waits and end them.
    std::function<void(int ms, std::function<void()> next)> wait_to_retry;
  };
  // Every reference must outlive this object.
  AccountService(BackendClient& client, SecretStore& secrets, QSettings& settings, Hooks hooks,
                 QObject* parent = nullptr);
  ~AccountService() override;

  // Reads the stored session and reports the initial-session event.
  void start();

  std::string user_id() const override;
  QString email() const override { return session_ ? session_->email : QString(); }
  bool keychain_locked() const override { return keychain_locked_; }
  bool keychain_holds_account() const override;
  void read_stored_session() override;
  void fresh_access_token(TokenDone done) override;
  void renew_access_token(TokenDone done) override;
  // The session could not be stored (no keychain service): it lasts for this run.
  bool session_kept_for_run_only() const override { return kept_for_run_only_; }

  void sign_in_with_password(const QString& email, const QString& password, Done done) override;
  // Done with true when the address awaits confirmation (no session yet).
  void sign_up(const QString& email, const QString& password, std::function<void(AccountOutcome<bool>)> done) override;
  void resend_confirmation(const QString& email, Done done) override;
  void reset_password(const QString& email, Done done) override;
  // With an ID token from Google (its nonce's SHA-256 went to Google, the raw
  // nonce goes to the backend).
  void sign_in_with_id_token(const QString& id_token, const QString& access_token, const QString& nonce, Done done);

  // The backend's web sign-in (Apple): opens the browser and waits for the
  // travik://oauth-callback; `done` runs when the code was exchanged, refused
  // or the wait cancelled.
  bool apple_available() const override { return apple_available_; }
  void begin_web_sign_in(Done done) override;
  bool web_sign_in_pending() const { return static_cast<bool>(web_); }
  // Takes a callback only while a web sign-in waits, and only as a code
  // (never a fragment); answers whether it was taken.
  bool complete_web_sign_in(const QUrl& url);
  void cancel_web_sign_in() override;

  // Google's installed-app sign-in; set when travik.json names a client id.
  using GoogleFlow = std::function<void(std::function<void(AccountOutcome<QStringList>)>)>;
  void set_google_flow(GoogleFlow flow, std::function<void()> cancel);
  bool google_available() const override { return static_cast<bool>(google_flow_); }
  void sign_in_with_google(Done done) override;
  void cancel_google_sign_in() override;

  void save_birth_year(int year, Done done) override;
  // Signs out on this computer whatever the network does: the user's rows go
  // back to "local", the backend is told to end the session everywhere (its
  // answer awaited; offline, the tokens there lapse on their own), then the
  // session leaves the keychain and the user id becomes "local".
  void sign_out(Done done) override;
  // Deletion counts as done only on {"ok":true} or when the backend says the
  // user is gone; the session then ends and the rows stay, as "local". A 401
  // whose body carries a text "error" is a stale session: it is signed out
  // as if the deletion had gone through.
  void delete_account(Done done) override;

 signals:
  void sessionKeptForRunOnlyChanged();

 private:
  struct WebSignIn {
    QString verifier;
    Done done;
  };

  qint64 now() const;
  // The session of an answer, its expiry counted on this computer's clock.
  std::optional<AccountSessionData> session_of(const QJsonObject& answer) const;
  void log_info(const QString& line, const QString& context) const;
  void log_error(const QString& line, const QString& context) const;
  void adopt_session(AccountSessionData session, AuthEvent event);
  void apply_session(std::optional<AccountSessionData> session, AuthEvent event);
  void after_session_event();
  void record_terms_acceptance();
  void adopt_local_data();
  void link_user_install();
  void schedule_refresh();
  void refresh(TokenDone done);
  void finish_refresh(std::optional<QString> token);
  // After a renewal the server could not answer: the next try, after a
  // growing wait; the session stays meanwhile.
  void retry_refresh_later();
  // `tell_backend`: the backend's global sign-out is awaited before the
  // session is dropped (its failure only logged).
  void end_session(AuthEvent event, Done done, bool tell_backend = false);
  void drop_session(AuthEvent event, bool rows_went_local, const Done& done);
  void load_stored_session(AuthEvent event);
  void set_keychain_locked(bool locked);
  // Tells the backend the session ended everywhere, with its token; `then`
  // runs once it answered or failed.
  void revoke_on_backend(std::function<void()> then);
  void sign_out_scope(const QString& scope, std::function<void(AccountOutcome<void>)> done);
  // Runs `call` with a fresh token; without one `done` hears "signed out" or "offline".
  void with_token(std::function<void(AccountOutcome<void>)> call);
  void exchange_for_session(const QString& grant, const QJsonObject& body, Done done);
  // Asks the backend which sign-in methods it can complete; without an
  // answer it asks again a minute later.
  void load_sign_in_methods();
  void run_on_core(std::function<void(facade::TravikDatabase&)> work, std::function<void()> then);

  BackendClient& client_;
  SessionStore sessions_;
  QSettings& settings_;
  Hooks hooks_;
  std::optional<AccountSessionData> session_;
  bool kept_for_run_only_ = false;
  bool keychain_locked_ = false;
  QTimer refresh_timer_;
  int refresh_retries_ = 0;  // renewals in a row the server could not answer
  std::vector<TokenDone> refresh_waiters_;
  bool adopting_ = false;
  bool adopt_again_ = false;
  bool signing_out_ = false;
  std::vector<Done> sign_out_waiters_;
  bool ending_ = false;
  std::optional<WebSignIn> web_;
  bool apple_available_ = false;
  QTimer sign_in_methods_retry_;
  GoogleFlow google_flow_;
  std::function<void()> google_cancel_;
  // Adoption and its reverse run one at a time, in the order asked.
  QThreadPool core_pool_;
  MainThreadPost post_;
};

AccountFailure account_failure_of(const BackendFailure& failure);
// A refusal of a user the backend can no longer authenticate: HTTP 401 whose
// body is a JSON object with a text "error".
bool is_unauthenticatable(const BackendFailure& failure);
// The server refused the refresh token itself (unknown, used, revoked, its
// session or user gone): only this ends a session on a renewal.
bool is_refused_refresh(const BackendFailure& failure);

}  // namespace travik::app
