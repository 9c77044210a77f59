/*
 * Drives the account screens: it turns their commands into calls on the account and sync services
 * and turns the answers into state, texts and change signals. A sign-in moves from SignedOut
 * through Authenticating and CollectingBirthYear to SignedIn, while a restored session goes
 * straight from SignedOut to SignedIn. Each attempt carries a number, so an answer that comes
 * after its watchdog gave up is ignored. The watchdog and the short-lived texts share one table of
 * deadlines, polled by one timer. Service callbacks hold a QPointer, because they can run after
 * this object is gone.
 */
#include "app/shell/account/account_view_model.h"

#include "app/shell/account/last_sync_text.h"
#include "app/shell/backend/clock_notice.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace travik::app {
namespace {

constexpr const char* kBothNeeded = "Enter both email and password.";
constexpr const char* kSignUpInput = "Enter a valid email and a password of at least 6 characters.";
constexpr const char* kTookTooLong = "That took longer than expected. Try again.";
constexpr const char* kAppleFailed = "Sign in with Apple failed. Please try again.";
constexpr const char* kGoogleFailed = "Couldn't sign in with Google. Try again in a moment.";
constexpr const char* kResetNeedsEmail = "Enter your email to reset your password.";
constexpr const char* kResetFailed = "Couldn't send a reset link right now. Try again in a moment.";
constexpr const char* kResendFailed = "Couldn't resend the confirmation link. Try again in a moment.";
constexpr const char* kSignOutFailed = "Couldn't sign out right now. Try again in a moment.";
constexpr const char* kOffline = "You're offline. Reconnect and try again.";
constexpr const char* kSessionExpired = "Your session expired. Sign in again, then retry deleting.";
constexpr const char* kDeleteFailed =
    "Couldn't delete account right now. Try again in a moment, or contact support if it persists.";
constexpr int kMinimumPasswordLength = 6;

// Spaces and tabs only: a line break stays and makes the text non-empty.
QString trimmed_email(const QString& email) {
  qsizetype start = 0;
  qsizetype end = email.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (start < end && blank(email[start])) ++start;
  while (end > start && blank(email[end - 1])) --end;
  return email.mid(start, end - start);
}

// Characters as a reader counts them (an accented letter or an emoji is one).
int perceived_length(const QString& text) {
  // The finder starts at position 0 and returns -1 past the end, so each boundary above 0 closes
  // one character. Empty text counts 0.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

QString deletion_error_text(const AccountFailure& failure) {
  if (failure.kind == AccountFailure::Kind::offline) return kOffline;
  if (failure.kind == AccountFailure::Kind::session_expired) return kSessionExpired;
  return kDeleteFailed;
}

}  // namespace

AccountViewModel::AccountViewModel(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
  connect(parts_.session, &AccountSession::identityChanged, this, &AccountViewModel::follow_user_id);
  connect(parts_.session, &AccountSession::signInMethodsChanged, this, &AccountViewModel::signInMethodsChanged);
  connect(parts_.session, &AccountSession::keychainLockedChanged, this, &AccountViewModel::keychainLockedChanged);
  // The prompt's visibility also depends on whether the keychain holds an account, so this one
  // signal has to refresh both properties.
  connect(parts_.session, &AccountSession::keychainLockedChanged, this, &AccountViewModel::backupPromptChanged);
  if (parts_.sign_in)
    connect(parts_.sign_in, &SignInState::showAuthSheetChanged, this, &AccountViewModel::showAuthSheetChanged);
  if (parts_.server_clock)
    connect(parts_.server_clock, &ServerClock::offsetChanged, this, &AccountViewModel::clockNoticeChanged);
  // The sync service keeps this callback and is given no way to drop it, so the guard is what
  // stops a later phase from reaching a destroyed view model.
  QPointer<AccountViewModel> self(this);
  parts_.sync->follow_progress([self](AccountSyncActions::Phase phase, const QString& message) {
    if (self) self->follow_sync(phase, message);
  });
  // A deadline can fire about a quarter of a second late. The timer is not started here:
  // schedule() starts it, and it stops when no deadline is left.
  poll_.setInterval(250);
  connect(&poll_, &QTimer::timeout, this, &AccountViewModel::check_deadlines);
  // The identity the service already holds (a restored session) shows at once.
  QTimer::singleShot(0, this, &AccountViewModel::follow_user_id);
}

void AccountViewModel::set_state(AuthState state, const QString& email) {
  if (state_ == state && signed_in_email_ == email) return;
  // Read before state_ changes, so that the prompt is announced only when the change crosses
  // between signed in and not signed in.
  const bool was_signed_in = signed_in();
  state_ = state;
  signed_in_email_ = email;
  emit authStateChanged();
  if (was_signed_in != signed_in()) emit backupPromptChanged();
}

// Brings the state in line with the session whenever the identity changes. It can run before the
// callback of the sign-in that caused the change, so it must fit in with an attempt still under
// way.
void AccountViewModel::follow_user_id() {
  const bool present = parts_.session->signed_in();
  if (present) {
    const QString email = parts_.session->email();
    // An account without an e-mail address is shown by its user id.
    const QString address = email.isEmpty() ? QString::fromStdString(parts_.session->user_id()) : email;
    switch (state_) {
      case AuthState::SignedOut:
      case AuthState::SignedIn: set_state(AuthState::SignedIn, address); break;
      // A session that appears during an attempt leads to the birth-year step, not straight to
      // SignedIn. SignedIn comes from saveBirthYear() or finishPendingSignIn(), which also start
      // the sync.
      case AuthState::Authenticating: set_state(AuthState::CollectingBirthYear); break;
      case AuthState::CollectingBirthYear: break;
    }
  } else if (state_ != AuthState::Authenticating) {
    // While Authenticating, having no session is normal; the attempt's answer or its watchdog
    // settles the state. Resetting here would let a second attempt start beside the first.
    set_state(AuthState::SignedOut);
  }
  emit sessionKeptForRunOnlyChanged();
}

// 0 stands for no year chosen: saveBirthYear() does nothing with it, and the reset after a
// sign-out puts it back.
void AccountViewModel::set_birth_year(int year) {
  if (birth_year_ == year) return;
  birth_year_ = year;
  emit birthYearChanged();
}

void AccountViewModel::set_error(const QString& error) {
  // Haptic feedback accompanies a shown error on devices that have it; the
  // desktop has none.
  if (error_ == error) return;
  error_ = error;
  emit errorChanged();
}

void AccountViewModel::set_pending_email_confirmation(const QString& email) {
  if (pending_email_confirmation_ == email) return;
  pending_email_confirmation_ = email;
  emit pendingEmailConfirmationChanged();
}

void AccountViewModel::set_password_reset_sent_to(const QString& email) {
  if (password_reset_sent_to_ == email) return;
  password_reset_sent_to_ = email;
  emit passwordResetSentToChanged();
}

bool AccountViewModel::show_auth_sheet() const { return parts_.sign_in && parts_.sign_in->show_auth_sheet(); }

// No copy of the flag is kept here. SignInState holds it, and its signal, forwarded in the
// constructor, tells the screens.
void AccountViewModel::set_show_auth_sheet(bool show) {
  if (parts_.sign_in) parts_.sign_in->set_show_auth_sheet(show);
}

void AccountViewModel::set_show_delete_confirm(bool show) {
  if (show_delete_confirm_ == show) return;
  show_delete_confirm_ = show;
  emit showDeleteConfirmChanged();
}

void AccountViewModel::set_show_sync_failed_alert(bool show) {
  if (show_sync_failed_alert_ == show) return;
  show_sync_failed_alert_ = show;
  emit syncAlertChanged();
}

void AccountViewModel::set_signing_out(bool value) {
  if (signing_out_ == value) return;
  signing_out_ = value;
  emit isSigningOutChanged();
}

void AccountViewModel::set_deleting(bool value) {
  if (deleting_ == value) return;
  deleting_ = value;
  emit isDeletingAccountChanged();
}

// ---- time-outs and short-lived texts ----

void AccountViewModel::schedule(Deadline deadline, qint64 ms, std::function<void()> fire) {
  // There is one entry per kind of deadline, so scheduling a kind again replaces both its time and
  // its function. At 10000 ms on the continuous clock, a 3000 ms text is due at 13000; shown again
  // at 11000, it is due at 14000.
  deadlines_[deadline] = Due{parts_.clock->continuous_ms() + ms, std::move(fire)};
  if (!poll_.isActive()) poll_.start();
}

void AccountViewModel::check_deadlines() {
  const qint64 now = parts_.clock->continuous_ms();
  // Due functions are taken out of the table first and run after the loop, since one of them may
  // call schedule() or cancel() and change the table while it is being walked.
  std::vector<std::function<void()>> due;
  for (auto it = deadlines_.begin(); it != deadlines_.end();) {
    if (it->second.at_ms <= now) {
      due.push_back(std::move(it->second.fire));
      it = deadlines_.erase(it);
    } else {
      ++it;
    }
  }
  // Stopped before the functions run: if one of them schedules a new deadline, schedule() finds
  // the timer idle and starts it again.
  if (deadlines_.empty()) poll_.stop();
  for (auto& fire : due) fire();
}

// ---- sign-in attempts ----

int AccountViewModel::begin_attempt(qint64 watchdog_ms, bool clear_pending) {
  // Returns 0, without touching anything, unless the state is SignedOut. That keeps attempts to
  // one at a time, and callers that have not checked the state themselves must test for 0.
  if (state_ != AuthState::SignedOut) return 0;
  set_state(AuthState::Authenticating);
  set_error({});
  if (clear_pending) set_pending_email_confirmation({});
  const int attempt = ++attempt_;
  attempt_open_ = true;
  schedule(Deadline::watchdog, watchdog_ms, [this, attempt] {
    if (!attempt_open(attempt) || state_ != AuthState::Authenticating) return;
    // Closed before the cancels, because a cancel may run the attempt's own callback.
    // end_attempt() then drops that answer, and the time-out text below is the one shown.
    attempt_open_ = false;
    parts_.actions->cancel_web_sign_in();
    parts_.actions->cancel_google_sign_in();
    conclude_attempt(kTookTooLong);
  });
  return attempt;
}

// Ends an attempt that brought no success of its own. An empty message, as after a cancellation,
// returns to SignedOut without showing an error.
void AccountViewModel::conclude_attempt(const QString& message) {
  if (parts_.session->signed_in()) {
    // The backend session exists: the attempt counts as a success.
    set_state(AuthState::CollectingBirthYear);
    return;
  }
  set_state(AuthState::SignedOut);
  if (!message.isEmpty()) set_error(message);
}

void AccountViewModel::end_attempt(int attempt, const AccountOutcome<void>& outcome, const QString& failure_text) {
  if (!attempt_open(attempt)) return;  // superseded: the late answer changes nothing
  attempt_open_ = false;
  cancel(Deadline::watchdog);
  if (outcome) {
    set_state(AuthState::CollectingBirthYear);
    return;
  }
  // Handled ahead of the logging, so a sign-in the user gave up leaves neither a log line nor an
  // error text.
  if (outcome.error().kind == AccountFailure::Kind::cancelled) return conclude_attempt({});
  if (parts_.log_error && !failure_text.isEmpty())
    parts_.log_error("[AccountViewModel] sign-in failed: " + outcome.error().message, "AccountViewModel::end_attempt");
  // Without a failure_text the service's own message is shown and nothing is logged, as for e-mail
  // sign-in. With one, as for Apple and Google, the fixed text is shown and the message goes to
  // the log.
  conclude_attempt(failure_text.isEmpty() ? outcome.error().message : failure_text);
}

void AccountViewModel::signIn(const QString& email, const QString& password) {
  // Checked before the input, so a second press during an attempt cannot put up an input error. It
  // also means begin_attempt() below cannot return 0.
  if (state_ != AuthState::SignedOut) return;
  const QString address = trimmed_email(email);
  if (address.isEmpty() || password.isEmpty()) return set_error(kBothNeeded);
  const int attempt = begin_attempt(kWatchdogMs, true);
  QPointer<AccountViewModel> self(this);
  parts_.actions->sign_in_with_password(address, password, [self, attempt](AccountOutcome<void> outcome) {
    if (self) self->end_attempt(attempt, outcome, {});
  });
}

void AccountViewModel::signUp(const QString& email, const QString& password) {
  if (state_ != AuthState::SignedOut) return;
  const QString address = trimmed_email(email);
  // Only the address is trimmed; spaces in the password count. Five accented letters are refused
  // even if they take ten code units.
  if (address.isEmpty() || perceived_length(password) < kMinimumPasswordLength) return set_error(kSignUpInput);
  const int attempt = begin_attempt(kWatchdogMs, true);
  QPointer<AccountViewModel> self(this);
  parts_.actions->sign_up(address, password, [self, attempt, address](AccountOutcome<bool> outcome) {
    if (!self || !self->attempt_open(attempt)) return;
    // True means the address awaits confirmation and no session exists. The attempt is therefore
    // closed by hand and goes back to SignedOut, since end_attempt() would treat the outcome as a
    // sign-in.
    if (outcome && *outcome) {
      self->attempt_open_ = false;
      self->cancel(Deadline::watchdog);
      self->set_state(AuthState::SignedOut);
      self->set_pending_email_confirmation(address);
      return;
    }
    // False means a session came at once, which is passed on as a plain success; a failure keeps
    // its error.
    self->end_attempt(attempt, outcome ? AccountOutcome<void>{} : std::unexpected(outcome.error()), {});
  });
}

void AccountViewModel::signInWithApple() {
  if (!apple_available()) return;
  // A pending e-mail confirmation is kept, unlike in signIn() and signUp(), so its notice survives
  // a try with Apple that fails.
  const int attempt = begin_attempt(kAppleWatchdogMs, false);
  if (!attempt) return;
  if (parts_.sign_in) parts_.sign_in->begin();
  QPointer<AccountViewModel> self(this);
  parts_.actions->begin_web_sign_in([self, attempt](AccountOutcome<void> outcome) {
    if (!self) return;
    // Runs for each outcome, even when the watchdog has already closed the attempt and
    // end_attempt() ignores the answer.
    if (self->parts_.sign_in) self->parts_.sign_in->cancel();
    self->end_attempt(attempt, outcome, kAppleFailed);
  });
}

void AccountViewModel::signInWithGoogle() {
  const int attempt = begin_attempt(kWatchdogMs, false);
  if (!attempt) return;
  QPointer<AccountViewModel> self(this);
  parts_.actions->sign_in_with_google([self, attempt](AccountOutcome<void> outcome) {
    if (self) self->end_attempt(attempt, outcome, kGoogleFailed);
  });
}

void AccountViewModel::sendPasswordReset(const QString& email) {
  const QString address = trimmed_email(email);
  if (address.isEmpty()) return set_error(kResetNeedsEmail);
  // A reset is no attempt: it leaves the state alone and has no watchdog. An earlier error stays
  // until the backend accepts the request.
  QPointer<AccountViewModel> self(this);
  parts_.actions->reset_password(address, [self, address](AccountOutcome<void> outcome) {
    if (!self) return;
    if (!outcome) return self->set_error(kResetFailed);
    self->set_password_reset_sent_to(address);
    self->set_error({});
  });
}

void AccountViewModel::resendConfirmation() {
  if (pending_email_confirmation_.isEmpty()) return;
  // Copied, because the pending address may be cleared or replaced before the answer comes, and
  // the text must name the address the link went to.
  const QString address = pending_email_confirmation_;
  QPointer<AccountViewModel> self(this);
  parts_.actions->resend_confirmation(address, [self, address](AccountOutcome<void> outcome) {
    if (!self) return;
    if (!outcome) return self->set_error(kResendFailed);
    self->show_feedback(Deadline::resend_feedback, "Confirmation link re-sent to " + address);
  });
}

void AccountViewModel::forgetPendingConfirmation() {
  set_pending_email_confirmation({});
  cancel(Deadline::resend_feedback);
  // With its deadline cancelled nothing would remove the text later, so it is cleared here.
  set_feedback(Deadline::resend_feedback, {});
}

void AccountViewModel::set_feedback(Deadline which, const QString& text) {
  // Any kind other than resend_feedback writes the sign-out text, so a third short-lived text
  // would need its own branch here.
  const bool resend = which == Deadline::resend_feedback;
  QString& field = resend ? resend_feedback_ : sign_out_feedback_;
  if (field == text) return;
  field = text;
  resend ? emit resendFeedbackChanged() : emit signOutFeedbackChanged();
}

// Shows a short-lived text for 3 s; a newer one restarts the 3 s.
void AccountViewModel::show_feedback(Deadline which, const QString& text) {
  set_feedback(which, text);
  QPointer<AccountViewModel> self(this);
  schedule(which, kFeedbackMs, [self, which] {
    if (self) self->set_feedback(which, {});
  });
}

void AccountViewModel::saveBirthYear() {
  if (birth_year_ == 0) return;
  QPointer<AccountViewModel> self(this);
  parts_.actions->save_birth_year(birth_year_, [self](AccountOutcome<void> outcome) {
    if (!self) return;
    if (!outcome && self->parts_.log_error)
      self->parts_.log_error("[AccountViewModel] Birth year save failed: " + outcome.error().message,
                             "AccountViewModel::saveBirthYear");
    // Reached after a failed save too: the failure is only logged, and the sign-in completes
    // without the year being stored.
    self->set_state(AuthState::SignedIn, self->parts_.session->email());
    self->start_background_sync();
  });
}

void AccountViewModel::finishPendingSignIn() {
  // Completes a sign-in without a birth year. In any other state it does nothing, so it cannot
  // mark a signed-out user as signed in.
  if (state_ != AuthState::CollectingBirthYear) return;
  set_state(AuthState::SignedIn, parts_.session->email());
  start_background_sync();
}

void AccountViewModel::start_background_sync() {
  // The id is read at this moment, not when the save began, because the session may have ended
  // while the answer was awaited. False marks the run as not started by the user.
  if (parts_.session->signed_in()) parts_.sync->run(QString::fromStdString(parts_.session->user_id()), false);
}

// ---- sign-out, deletion ----

void AccountViewModel::reset_local_account_state() {
  set_state(AuthState::SignedOut);
  set_birth_year(0);
  cta_dismissed_ = false;
  // The zeros match the defaults backup_snooze() reads for missing settings, so after a sign-out
  // or deletion the prompt starts with an empty history.
  parts_.settings->setValue(kBackupCtaDismissCountKey, 0);
  parts_.settings->setValue(kBackupCtaDismissedAtKey, 0.0);
  parts_.settings->setValue(kOnboardingDeclinedAtKey, 0.0);
  set_error({});
  // Needed although set_state() may already have announced the prompt: that happened before the
  // dismissal and the stored times were cleared.
  emit backupPromptChanged();
}

void AccountViewModel::signOut() {
  set_signing_out(true);
  QPointer<AccountViewModel> self(this);
  parts_.actions->sign_out([self](AccountOutcome<void> outcome) {
    if (!self) return;
    self->set_signing_out(false);
    if (!outcome) {
      if (self->parts_.log_error)
        self->parts_.log_error("[AccountViewModel.signOut] FAILED: " + outcome.error().message,
                               "AccountViewModel::signOut");
      // A failed sign-out keeps the state, the birth year and the prompt history as they were;
      // only the error appears.
      return self->set_error(kSignOutFailed);
    }
    self->reset_local_account_state();
    self->show_feedback(Deadline::sign_out_feedback, "Signed out");
  });
}

void AccountViewModel::deleteAccount() {
  set_deleting(true);
  QPointer<AccountViewModel> self(this);
  parts_.actions->delete_account([self](AccountOutcome<void> outcome) {
    if (!self) return;
    self->set_deleting(false);
    if (!outcome) {
      if (self->parts_.log_error)
        self->parts_.log_error("[AccountViewModel.deleteAccount] FAILED: " + outcome.error().message,
                               "AccountViewModel::deleteAccount");
      return self->set_error(deletion_error_text(outcome.error()));
    }
    self->reset_local_account_state();
  });
}

// ---- the backup prompt ----

BackupPromptSnooze AccountViewModel::backup_snooze() const {
  const BackupPromptHistory history{parts_.settings->value(kOnboardingDeclinedAtKey, 0.0).toDouble(),
                                    parts_.settings->value(kBackupCtaDismissedAtKey, 0.0).toDouble(),
                                    parts_.settings->value(kBackupCtaDismissCountKey, 0).toLongLong()};
  // The stored times and the current time are both wall-clock seconds, since they must stay
  // comparable across restarts, which the deadlines' continuous clock need not.
  return backup_prompt_snooze(history, parts_.clock->wall_seconds());
}

bool AccountViewModel::backup_prompt_visible() const {
  // An account whose sign-in the locked keychain holds is backed up already:
  // its decks wait for the keychain, not for a new sign-in.
  return !signed_in() && !keychain_holds_account() && !cta_dismissed_ && !backup_snooze().snoozed;
}

void AccountViewModel::dismissBackupCTA() {
  // Hides the prompt even after the stored snooze has run out; among the code here only
  // reset_local_account_state() lifts it.
  cta_dismissed_ = true;
  // A negative stored count is raised to 0 first, so -3 becomes 1 after this dismissal, while 2
  // becomes 3.
  const qint64 count = std::max<qint64>(0, parts_.settings->value(kBackupCtaDismissCountKey, 0).toLongLong());
  parts_.settings->setValue(kBackupCtaDismissCountKey, count + 1);
  parts_.settings->setValue(kBackupCtaDismissedAtKey, parts_.clock->wall_seconds());
  emit backupPromptChanged();
}

void AccountViewModel::declineDuringOnboarding() {
  // Only the time is stored. The dismissal count and cta_dismissed_ stay unchanged, so the snooze
  // rules alone decide when the prompt may return.
  parts_.settings->setValue(kOnboardingDeclinedAtKey, parts_.clock->wall_seconds());
  emit backupPromptChanged();
}

// ---- sync ----

void AccountViewModel::retrySync() {
  set_show_sync_failed_alert(false);
  sync_failure_message_.clear();
  // Emitted even if the alert was already hidden, because set_show_sync_failed_alert() is then
  // silent and the cleared message would go unnoticed.
  emit syncAlertChanged();
  const QString last = parts_.sync->last_cloud_uid();
  // Repeats the run for the user of the last one, marked as started by the user. Without an
  // earlier run only the alert is cleared.
  if (!last.isEmpty()) parts_.sync->run(last, true);
}

void AccountViewModel::syncNow() {
  set_show_sync_failed_alert(false);
  sync_failure_message_.clear();
  emit syncAlertChanged();
  // Unlike retrySync(), this leaves the choice of user to the sync service, which falls back to
  // the signed-in one, so it also works before any run.
  parts_.sync->retry();
}

void AccountViewModel::follow_sync(AccountSyncActions::Phase phase, const QString& message) {
  const AccountSyncActions::Phase previous = last_sync_phase_;
  last_sync_phase_ = phase;
  if (phase != AccountSyncActions::Phase::failed) {
    sync_failure_message_.clear();
  } else {
    sync_failure_message_ = message;
    // The service repeats the current phase when the last success changes, so only the step into
    // failed raises the alert. Failed, dismissed, failed again keeps it hidden; failed, running,
    // failed raises it anew.
    if (previous != AccountSyncActions::Phase::failed) show_sync_failed_alert_ = true;
  }
  emit syncAlertChanged();
  emit syncStatusChanged();
}

QString AccountViewModel::lastSyncText(const QDateTime& now) const { return last_sync_text(last_synced_at(), now); }

QString AccountViewModel::clock_notice() const {
  // The app:: prefix is required: inside the class the plain name finds this method, not the free
  // function.
  return parts_.server_clock ? app::clock_notice(parts_.server_clock->offset_ms()) : QString();
}

}  // namespace travik::app

namespace travik::app {

// Only a bare host name makes an address: anything else in the setting
// (a scheme, a path, spaces) leaves the line without links.
QString AccountViewModel::legal_page(const QString& path) const {
  const QString& domain = parts_.web_domain;
  if (domain.isEmpty()) return {};
  QUrl url;
  url.setScheme("https");
  url.setHost(domain, QUrl::StrictMode);
  // QUrl turns the host into lower case, so the setting is lowered before comparing. A domain
  // written with capitals passes, while one that parsing changed in any other way is refused.
  if (!url.isValid() || url.host().isEmpty() || url.host() != domain.toLower()) return {};
  url.setPath(path);
  return url.toString();
}

void AccountViewModel::openLegalPage(const QString& page) {
  // A page name other than these two gives an empty address, and nothing is opened.
  const QString address = page == "terms" ? terms_url() : page == "privacy" ? privacy_url() : QString();
  if (address.isEmpty() || !parts_.open_url) return;
  parts_.open_url(QUrl(address));
}

}  // namespace travik::app
