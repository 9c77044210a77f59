// The one object through which the screens see and drive the account:
// whether the learner is signed in, the sign-in and sign-up forms with
// their checks and messages, Apple and Google, password reset, the
// confirmation e-mail, the birth-year step, sign-out, deletion, the backup
// prompt's rest and the sync triggers. The identity itself lives in the
// account service; this object follows its user id. Main thread only.
#pragma once

#include <QObject>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>

#include "app/shell/account/account_actions.h"
#include "app/shell/account/account_clock.h"
#include "app/shell/account/account_sync_actions.h"
#include "app/shell/account/backup_prompt_snooze.h"
#include "app/shell/account/account_session.h"
#include "app/shell/account/sign_in_state.h"
#include "app/shell/backend/server_clock.h"
#include "app/shell/log_writer.h"

namespace travik::app {

inline constexpr const char* kBackupCtaDismissCountKey = "travik.backup_cta.dismiss_count";
inline constexpr const char* kBackupCtaDismissedAtKey = "travik.backup_cta.dismissed_at";
inline constexpr const char* kOnboardingDeclinedAtKey = "travik.backup_cta.onboarding_declined_at";

class AccountViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application holds the one account view model")
  Q_PROPERTY(AuthState authState READ auth_state NOTIFY authStateChanged)
  // The signed-in address (or the user id when the account has none); empty otherwise.
  Q_PROPERTY(QString signedInEmail READ signed_in_email NOTIFY authStateChanged)
  Q_PROPERTY(bool signedIn READ signed_in NOTIFY authStateChanged)
  Q_PROPERTY(int birthYear READ birth_year WRITE set_birth_year NOTIFY birthYearChanged)  // 0: none chosen
  Q_PROPERTY(QString error READ error WRITE set_error NOTIFY errorChanged)
  Q_PROPERTY(QString pendingEmailConfirmation READ pending_email_confirmation WRITE set_pending_email_confirmation
                 NOTIFY pendingEmailConfirmationChanged)
  Q_PROPERTY(QString passwordResetSentTo READ password_reset_sent_to WRITE set_password_reset_sent_to NOTIFY
                 passwordResetSentToChanged)
  Q_PROPERTY(QString resendConfirmationFeedback READ resend_confirmation_feedback NOTIFY resendFeedbackChanged)
  Q_PROPERTY(QString signOutFeedback READ sign_out_feedback NOTIFY signOutFeedbackChanged)
  Q_PROPERTY(bool isSigningOut READ is_signing_out NOTIFY isSigningOutChanged)
  Q_PROPERTY(bool isDeletingAccount READ is_deleting_account NOTIFY isDeletingAccountChanged)
  Q_PROPERTY(bool showAuthSheet READ show_auth_sheet WRITE set_show_auth_sheet NOTIFY showAuthSheetChanged)
  Q_PROPERTY(
      bool showDeleteConfirm READ show_delete_confirm WRITE set_show_delete_confirm NOTIFY showDeleteConfirmChanged)
  Q_PROPERTY(
      bool showSyncFailedAlert READ show_sync_failed_alert WRITE set_show_sync_failed_alert NOTIFY syncAlertChanged)
  Q_PROPERTY(QString syncFailureMessage READ sync_failure_message NOTIFY syncAlertChanged)
  // A sync run is under way; the end of the last one that completed (invalid: none).
  Q_PROPERTY(bool syncing READ syncing NOTIFY syncStatusChanged)
  Q_PROPERTY(QDateTime lastSyncedAt READ last_synced_at NOTIFY syncStatusChanged)
  // "This computer's clock is off by about N minutes." once the backend's
  // answers say so (over five minutes); empty otherwise.
  Q_PROPERTY(QString clockNotice READ clock_notice NOTIFY clockNoticeChanged)
  // The backup prompt shows: not signed in, no account's sign-in waiting in a
  // locked keychain, not dismissed in this run, not resting.
  Q_PROPERTY(bool backupPromptVisible READ backup_prompt_visible NOTIFY backupPromptChanged)
  Q_PROPERTY(bool sessionKeptForRunOnly READ session_kept_for_run_only NOTIFY sessionKeptForRunOnlyChanged)
  // A sign-in may be stored, but the keychain could not be read: the
  // account section says so (rather than "signed out") and offers a retry.
  Q_PROPERTY(bool keychainLocked READ keychain_locked NOTIFY keychainLockedChanged)
  // The locked keychain keeps the sign-in of an account whose decks are on
  // this computer: they wait for it rather than being gone.
  Q_PROPERTY(bool keychainHoldsAccount READ keychain_holds_account NOTIFY keychainLockedChanged)
  Q_PROPERTY(bool googleAvailable READ google_available CONSTANT)
  // Apple shows only once the backend said it can complete it.
  Q_PROPERTY(bool appleAvailable READ apple_available NOTIFY signInMethodsChanged)
  // The terms and privacy pages on the product's web domain; empty without one.
  Q_PROPERTY(QString termsUrl READ terms_url CONSTANT)
  Q_PROPERTY(QString privacyUrl READ privacy_url CONSTANT)

 public:
  enum class AuthState { SignedOut, Authenticating, CollectingBirthYear, SignedIn };
  Q_ENUM(AuthState)

  static constexpr qint64 kWatchdogMs = 30'000;
  static constexpr qint64 kAppleWatchdogMs = 180'000;
  static constexpr qint64 kFeedbackMs = 3'000;

  struct Parts {
    AccountSession* session = nullptr;
    AccountActions* actions = nullptr;
    AccountSyncActions* sync = nullptr;
    QSettings* settings = nullptr;
    SignInState* sign_in = nullptr;  // the window's sign-in panel flag and the web sign-in's wait
    const AccountClock* clock = nullptr;
    LogWriter log_error;                        // the failures the screen does not show in full
    QString web_domain;                         // travik.json's "WebDomain"
    std::function<void(const QUrl&)> open_url;  // the system browser
    ServerClock* server_clock = nullptr;        // the backend's measured clock; null: none
  };

  // Every pointer must outlive this object.
  explicit AccountViewModel(Parts parts, QObject* parent = nullptr);

  AuthState auth_state() const { return state_; }
  QString signed_in_email() const { return signed_in_email_; }
  bool signed_in() const { return state_ == AuthState::SignedIn; }
  int birth_year() const { return birth_year_; }
  void set_birth_year(int year);
  QString error() const { return error_; }
  void set_error(const QString& error);
  QString pending_email_confirmation() const { return pending_email_confirmation_; }
  void set_pending_email_confirmation(const QString& email);
  QString password_reset_sent_to() const { return password_reset_sent_to_; }
  void set_password_reset_sent_to(const QString& email);
  QString resend_confirmation_feedback() const { return resend_feedback_; }
  QString sign_out_feedback() const { return sign_out_feedback_; }
  bool is_signing_out() const { return signing_out_; }
  bool is_deleting_account() const { return deleting_; }
  bool show_auth_sheet() const;
  void set_show_auth_sheet(bool show);
  bool show_delete_confirm() const { return show_delete_confirm_; }
  void set_show_delete_confirm(bool show);
  bool show_sync_failed_alert() const { return show_sync_failed_alert_; }
  void set_show_sync_failed_alert(bool show);
  QString sync_failure_message() const { return sync_failure_message_; }
  bool syncing() const { return last_sync_phase_ == AccountSyncActions::Phase::running; }
  QDateTime last_synced_at() const { return parts_.sync->last_success_at(); }
  QString clock_notice() const;
  // The last success told against `now` ("Not yet", "Just now", "5 min. ago").
  Q_INVOKABLE QString lastSyncText(const QDateTime& now) const;
  bool backup_prompt_visible() const;
  BackupPromptSnooze backup_snooze() const;
  bool session_kept_for_run_only() const { return parts_.actions->session_kept_for_run_only(); }
  bool keychain_locked() const { return parts_.session->keychain_locked(); }
  bool keychain_holds_account() const { return parts_.session->keychain_holds_account(); }
  // Reads the stored sign-in again (once the learner unlocked the keychain).
  Q_INVOKABLE void readKeychainAgain() { parts_.actions->read_stored_session(); }
  bool google_available() const { return parts_.actions->google_available(); }
  bool apple_available() const { return parts_.actions->apple_available(); }
  QString terms_url() const { return legal_page("/legal/terms"); }
  QString privacy_url() const { return legal_page("/legal/privacy"); }

  // "terms" or "privacy": opens that page in the browser.
  Q_INVOKABLE void openLegalPage(const QString& page);
  Q_INVOKABLE void signIn(const QString& email, const QString& password);
  Q_INVOKABLE void signUp(const QString& email, const QString& password);
  Q_INVOKABLE void signInWithApple();
  Q_INVOKABLE void signInWithGoogle();
  Q_INVOKABLE void sendPasswordReset(const QString& email);
  Q_INVOKABLE void resendConfirmation();
  // "Use a different email": the pending sign-up and its feedback go.
  Q_INVOKABLE void forgetPendingConfirmation();
  Q_INVOKABLE void saveBirthYear();
  Q_INVOKABLE void finishPendingSignIn();
  Q_INVOKABLE void signOut();
  Q_INVOKABLE void deleteAccount();
  Q_INVOKABLE void dismissBackupCTA();
  // The first run went on without an account: the backup prompt rests.
  Q_INVOKABLE void declineDuringOnboarding();
  Q_INVOKABLE void retrySync();
  Q_INVOKABLE void syncNow();

  // Fires what is due on the continuous clock (a timer calls it; tests too).
  void check_deadlines();

 signals:
  void authStateChanged();
  void signInMethodsChanged();
  void birthYearChanged();
  void errorChanged();
  void pendingEmailConfirmationChanged();
  void passwordResetSentToChanged();
  void resendFeedbackChanged();
  void signOutFeedbackChanged();
  void isSigningOutChanged();
  void isDeletingAccountChanged();
  void showAuthSheetChanged();
  void showDeleteConfirmChanged();
  void syncAlertChanged();
  void syncStatusChanged();
  void backupPromptChanged();
  void sessionKeptForRunOnlyChanged();
  void keychainLockedChanged();
  void clockNoticeChanged();

 private:
  QString legal_page(const QString& path) const;
  enum class Deadline { watchdog, resend_feedback, sign_out_feedback };

  void set_state(AuthState state, const QString& email = {});
  void follow_user_id();
  // Starts an attempt if signed out; its number, or 0 when refused.
  int begin_attempt(qint64 watchdog_ms, bool clear_pending);
  // The attempt's result, unless a newer attempt or the watchdog ended it.
  bool attempt_open(int attempt) const { return attempt == attempt_ && attempt_open_; }
  void conclude_attempt(const QString& message);
  void end_attempt(int attempt, const AccountOutcome<void>& outcome, const QString& failure_text);
  void schedule(Deadline deadline, qint64 ms, std::function<void()> fire);
  void cancel(Deadline deadline) { deadlines_.erase(deadline); }
  void set_feedback(Deadline which, const QString& text);
  void show_feedback(Deadline which, const QString& text);
  void reset_local_account_state();
  void start_background_sync();
  void follow_sync(AccountSyncActions::Phase phase, const QString& message);
  void set_signing_out(bool value);
  void set_deleting(bool value);

  Parts parts_;
  AuthState state_ = AuthState::SignedOut;
  QString signed_in_email_;
  int birth_year_ = 0;
  QString error_;
  QString pending_email_confirmation_;
  QString password_reset_sent_to_;
  QString resend_feedback_;
  QString sign_out_feedback_;
  bool signing_out_ = false;
  bool deleting_ = false;
  bool show_delete_confirm_ = false;
  bool show_sync_failed_alert_ = false;
  QString sync_failure_message_;
  bool cta_dismissed_ = false;
  AccountSyncActions::Phase last_sync_phase_ = AccountSyncActions::Phase::idle;
  int attempt_ = 0;
  bool attempt_open_ = false;
  struct Due {
    qint64 at_ms;
    std::function<void()> fire;
  };
  std::map<Deadline, Due> deadlines_;
  QTimer poll_;
};

}  // namespace travik::app
