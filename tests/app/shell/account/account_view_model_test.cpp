// The account view model over a fake account service, a fake sync and an
// injected clock: input checks, time-outs, how an attempt concludes,
// feedback texts, deletion texts, the backup prompt's rest and the
// sync-failed alert.
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

#include "app/shell/account/account_view_model.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"

namespace travik::app::test {
namespace {

// Serves as both the session and the actions of the view model, so one object holds who is signed
// in and what was asked of it. Most actions add a line to calls and park their callback in
// pending; nothing completes until the test calls answer(), which lets a test look at the state in
// between. There is one slot: a new action replaces the callback of an earlier one.
class FakeAccount : public AccountSession, public AccountActions {
 public:
  // kLocalUserId stands for nobody signed in; the tests go back to it to sign out.
  std::string uid = kLocalUserId;
  QString mail;
  QStringList calls;  // "signIn:<email>:<password>", ...
  Done pending;       // the answer of the last call, held until the test gives it
  // Sign-up has its own slot because its outcome carries a bool: true means the address still has
  // to be confirmed. answer() does not reach it.
  std::function<void(AccountOutcome<bool>)> pending_sign_up;
  // Counted apart from calls, so the exact comparisons of calls do not have to allow for cancels.
  int web_cancels = 0;

  std::string user_id() const override { return uid; }
  QString email() const override { return mail; }
  bool locked = false;
  bool keychain_locked() const override { return locked; }
  bool holds_account = false;
  bool keychain_holds_account() const override { return holds_account; }
  void read_stored_session() override { calls << "readKeychain"; }
  // Answers at once and without a token, unlike the actions that wait for the test.
  void fresh_access_token(TokenDone done) override { done(std::nullopt); }
  // Sets both fields before the signal, since a directly connected slot runs inside the emit and
  // reads them back. Leaving out the address clears the former one.
  void become(const std::string& id, const QString& address = {}) {
    uid = id;
    mail = address;
    emit identityChanged();
  }

  void sign_in_with_password(const QString& e, const QString& p, Done done) override {
    calls << "signIn:" + e + ":" + p;
    pending = std::move(done);
  }
  void sign_up(const QString& e, const QString& p, std::function<void(AccountOutcome<bool>)> done) override {
    calls << "signUp:" + e + ":" + p;
    pending_sign_up = std::move(done);
  }
  void resend_confirmation(const QString& e, Done done) override {
    calls << "resend:" + e;
    pending = std::move(done);
  }
  void reset_password(const QString& e, Done done) override {
    calls << "reset:" + e;
    pending = std::move(done);
  }
  void begin_web_sign_in(Done done) override {
    calls << "apple";
    pending = std::move(done);
  }
  void cancel_web_sign_in() override { ++web_cancels; }
  bool google_available() const override { return true; }
  bool apple = true;
  bool apple_available() const override { return apple; }
  void sign_in_with_google(Done done) override {
    calls << "google";
    pending = std::move(done);
  }
  void cancel_google_sign_in() override {}
  void save_birth_year(int year, Done done) override {
    calls << "birthYear:" + QString::number(year);
    pending = std::move(done);
  }
  void sign_out(Done done) override {
    calls << "signOut";
    pending = std::move(done);
  }
  void delete_account(Done done) override {
    calls << "delete";
    pending = std::move(done);
  }
  bool session_kept_for_run_only() const override { return false; }

  // Needs an action waiting in pending. The callback is moved out and the slot emptied before it
  // runs, so an action it starts in turn can park its own callback without having it wiped
  // afterwards.
  void answer(AccountOutcome<void> outcome) {
    Done done = std::move(pending);
    pending = nullptr;
    done(outcome);
  }
};

// Starts no work: run() and retry() only note the request, and the test plays the sync by calling
// progress with the phases it wants.
class FakeSync : public AccountSyncActions {
 public:
  QStringList runs;
  // Handed over by the view model through follow_progress() while it is constructed; the tests
  // call it straight away.
  Progress progress;
  // The suffix keeps who asked for the run visible, so a test can tell an automatic run from one
  // the user started.
  void run(const QString& uid, bool user_initiated) override { runs << uid + (user_initiated ? ":user" : ":auto"); }
  void retry() override { runs << "retry"; }
  QString last_cloud_uid() const override { return {}; }
  void follow_progress(Progress p) override { progress = std::move(p); }
  // Starts as an invalid QDateTime, which stands for no successful sync yet.
  QDateTime success;
  QDateTime last_success_at() const override { return success; }
};

// Two independent clocks: ms drives time-outs and feedback that expires, wall dates the backup
// prompt's dismissals. Moving one leaves the other where it was.
class FakeClock : public AccountClock {
 public:
  qint64 ms = 1'000'000;
  double wall = 1'750'000'000;
  qint64 continuous_ms() const override { return ms; }
  double wall_seconds() const override { return wall; }
};

const std::string kUser = "0847D6F5-DF09-4882-A99D-7AA8029FA60C";
using State = AccountViewModel::AuthState;

// Builds the failed outcome; a plain {} is the success. The default message is there to be
// noticed: where a test expects a fixed text, seeing "backend text" instead would show that the
// service's words leaked through.
AccountOutcome<void> failure(AccountFailure::Kind kind, const QString& message = "backend text") {
  return std::unexpected(AccountFailure{kind, 0, {}, message});
}

// googletest builds a new fixture for each test, so no state passes from one test to another. The
// view model keeps pointers to the other members and so is declared last: it is constructed after
// them and destroyed before them.
class AccountViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ensure_qt_application(); }

  // Moves the monotonic clock and asks for the deadline check itself, so no test waits for a real
  // timer. The wall clock stays put.
  void advance(qint64 ms) {
    clock.ms += ms;
    vm.check_deadlines();
  }

  testing::TempDir dir;
  // An ini file in the temporary directory, so the tests neither read nor change the settings of
  // the person running them. dir has to be declared first.
  QSettings settings{QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat};
  FakeAccount account;
  FakeSync sync;
  FakeClock clock;
  AccountViewModel vm{
      {.session = &account, .actions = &account, .sync = &sync, .settings = &settings, .clock = &clock}};
};

TEST_F(AccountViewModelTest, InputChecksRefuseBeforeAnythingIsSent) {
  struct Case {
    bool sign_up;
    QString email, password;
    QString error;  // empty: accepted
    QString call;   // what reached the service when accepted
  };
  const QList<Case> cases = {
      {false, "", "pw", "Enter both email and password.", {}},
      {false, " \t ", "pw", "Enter both email and password.", {}},
      {false, "a@b.org", "", "Enter both email and password.", {}},
      {false, " \ta@b.org\t ", "  ", {}, "signIn:a@b.org:  "},  // the password is never trimmed
      {false, "\na@b.org", "pw", {}, "signIn:\na@b.org:pw"},    // a line break is not trimmed
      {true, "a@b.org", "12345", "Enter a valid email and a password of at least 6 characters.", {}},
      {true, "", "123456", "Enter a valid email and a password of at least 6 characters.", {}},
      {true, "a@b.org", "12345\u00e9", {}, "signUp:a@b.org:12345\u00e9"},
      {true,
       "a@b.org",
       "e\u0301e\u0301e\u0301e\u0301e\u0301",
       "Enter a valid email and a password of at least 6 characters.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email.toStdString() + " / " + c.password.toStdString());
    account.calls.clear();
    // Without this, the text of a refused case would still stand when the next case expects no
    // error.
    vm.set_error({});
    c.sign_up ? vm.signUp(c.email, c.password) : vm.signIn(c.email, c.password);
    EXPECT_EQ(vm.error(), c.error);
    EXPECT_EQ(account.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
    // An accepted case stays in Authenticating because the fake holds back its answer.
    EXPECT_EQ(vm.auth_state(), c.error.isEmpty() ? State::Authenticating : State::SignedOut);
    // A refused case started no attempt, so there is no callback to answer.
    if (!c.error.isEmpty()) continue;
    // End the attempt so the next case starts signed out.
    if (c.sign_up)
      account.pending_sign_up(std::unexpected(AccountFailure{}));
    else
      account.answer(failure(AccountFailure::Kind::refused));
  }
}

TEST_F(AccountViewModelTest, WatchdogsEndAnAttemptThatTakesTooLong) {
  struct Case {
    const char* name;
    std::function<void()> start;
    qint64 limit_ms;
  };
  // The web sign-in gets three minutes where the others get thirty seconds.
  const QList<Case> cases = {
      {"e-mail", [this] { vm.signIn("a@b.org", "pw"); }, 30'000},
      {"Google", [this] { vm.signInWithGoogle(); }, 30'000},
      {"Apple", [this] { vm.signInWithApple(); }, 180'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vm.set_error({});
    c.start();
    // Checks both sides of the limit: at 29'999 ms an e-mail attempt is still running, and one
    // millisecond later, at exactly 30'000, it is over.
    advance(c.limit_ms - 1);
    EXPECT_EQ(vm.auth_state(), State::Authenticating);
    advance(1);
    EXPECT_EQ(vm.auth_state(), State::SignedOut);
    EXPECT_EQ(vm.error(), "That took longer than expected. Try again.");
    // The late answer belongs to an attempt that is over: it changes nothing.
    account.answer(failure(AccountFailure::Kind::refused, "late"));
    EXPECT_EQ(vm.error(), "That took longer than expected. Try again.");
  }
  // The cancel is sent whatever the method was: one for each of the three cases, though only
  // Apple's opened a web sign-in.
  EXPECT_EQ(account.web_cancels, 3) << "each time-out stops a waiting web sign-in";
}

TEST_F(AccountViewModelTest, AnAttemptConcludesByWhetherTheServiceHoldsAUser) {
  struct Case {
    const char* name;
    bool user_present;
    AccountOutcome<void> outcome;
    bool apple;
    State state;
    QString error;
  };
  // An attempt succeeds if the outcome is a success or if the session has a user by then, even
  // when the outcome is a refusal. Otherwise the kind and the method choose the text: e-mail shows
  // the backend's message, Apple a fixed one, and a cancelled attempt none.
  const QList<Case> cases = {
      {"success", false, {}, false, State::CollectingBirthYear, {}},
      {"refused, backend text shown", false, failure(AccountFailure::Kind::refused, "Invalid login credentials"), false,
       State::SignedOut, "Invalid login credentials"},
      {"refused but a session exists",
       true,
       failure(AccountFailure::Kind::refused),
       false,
       State::CollectingBirthYear,
       {}},
      {"Apple refused", false, failure(AccountFailure::Kind::refused), true, State::SignedOut,
       "Sign in with Apple failed. Please try again."},
      {"Apple cancelled: silent", false, failure(AccountFailure::Kind::cancelled), true, State::SignedOut, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    account.uid = kLocalUserId;
    vm.set_error({});
    c.apple ? vm.signInWithApple() : vm.signIn("a@b.org", "pw");
    // Set directly and not through become(), so the view model can learn of the user only by
    // asking the session when the answer arrives.
    if (c.user_present) account.uid = kUser;  // no identity event yet
    account.answer(c.outcome);
    EXPECT_EQ(vm.auth_state(), c.state);
    EXPECT_EQ(vm.error(), c.error);
    // Leaves the birth-year step where a case reached it; the identity event below then signs out,
    // so the next case starts from SignedOut.
    vm.finishPendingSignIn();
    account.uid = kLocalUserId;
    account.become(kLocalUserId);
  }
}

// The same identity event is read in two ways: with no attempt under way it is a restored session
// and goes straight to SignedIn, during an attempt it is a new sign-in and leads to the birth
// year.
TEST_F(AccountViewModelTest, ARestoredSessionShowsSignedInAndANewOneAsksForTheBirthYear) {
  account.become(kUser);
  EXPECT_EQ(vm.auth_state(), State::SignedIn);
  EXPECT_EQ(vm.signed_in_email(), QString::fromStdString(kUser)) << "no e-mail: the id stands in";
  account.become(kLocalUserId);
  EXPECT_EQ(vm.auth_state(), State::SignedOut);

  vm.signIn("a@b.org", "pw");
  // The event arrives before the answer to signIn and is enough to conclude the attempt.
  // saveBirthYear() then takes over the pending slot, so the answer below belongs to the save.
  account.become(kUser, "a@b.org");
  EXPECT_EQ(vm.auth_state(), State::CollectingBirthYear);
  vm.set_birth_year(1990);
  vm.saveBirthYear();
  account.answer(failure(AccountFailure::Kind::offline));  // a failed save still finishes the sign-in
  EXPECT_EQ(vm.auth_state(), State::SignedIn);
  EXPECT_EQ(vm.signed_in_email(), "a@b.org");
  // One run in the whole test: the new sign-in asked for it once the birth-year step ended, while
  // the restored session asked for none.
  EXPECT_EQ(sync.runs, QStringList{QString::fromStdString(kUser) + ":auto"});
}

// A sign-up answered with true signs nobody in; it keeps the trimmed address so that the link can
// be sent again.
TEST_F(AccountViewModelTest, SignUpAwaitingConfirmationThenResendFeedbackForThreeSeconds) {
  vm.signUp(" new@b.org", "secret1");
  account.pending_sign_up(true);
  EXPECT_EQ(vm.auth_state(), State::SignedOut);
  EXPECT_EQ(vm.pending_email_confirmation(), "new@b.org");

  vm.resendConfirmation();
  account.answer({});
  EXPECT_EQ(vm.resend_confirmation_feedback(), "Confirmation link re-sent to new@b.org");
  advance(2'000);
  vm.resendConfirmation();
  account.answer({});  // a second success restarts the three seconds
  // The second success came at 2'000 ms, so the text now lasts until 5'000. At 4'999 it still
  // shows, long after the first deadline of 3'000 passed.
  advance(2'999);
  EXPECT_FALSE(vm.resend_confirmation_feedback().isEmpty());
  advance(1);
  EXPECT_TRUE(vm.resend_confirmation_feedback().isEmpty());

  vm.resendConfirmation();
  account.answer(failure(AccountFailure::Kind::offline));
  EXPECT_EQ(vm.error(), "Couldn't resend the confirmation link. Try again in a moment.");
  vm.forgetPendingConfirmation();
  // Drops the earlier calls, so the empty list below speaks for the last request alone.
  account.calls.clear();
  vm.resendConfirmation();
  EXPECT_TRUE(account.calls.isEmpty()) << "nothing pending, nothing sent";
}

TEST_F(AccountViewModelTest, PasswordResetTexts) {
  vm.sendPasswordReset(" \t");
  EXPECT_EQ(vm.error(), "Enter your email to reset your password.");
  vm.sendPasswordReset(" a@b.org ");
  account.answer(failure(AccountFailure::Kind::offline));
  EXPECT_EQ(vm.error(), "Couldn't send a reset link right now. Try again in a moment.");
  // Comes after a failure on purpose: the success has to clear the error that failure left.
  vm.sendPasswordReset(" a@b.org ");
  account.answer({});
  EXPECT_EQ(vm.password_reset_sent_to(), "a@b.org");
  EXPECT_EQ(vm.error(), "");
}

TEST_F(AccountViewModelTest, SignOutAndDeletionTexts) {
  account.become(kUser, "a@b.org");
  vm.signOut();
  EXPECT_TRUE(vm.is_signing_out());
  account.answer(failure(AccountFailure::Kind::offline));
  EXPECT_EQ(vm.error(), "Couldn't sign out right now. Try again in a moment.");
  EXPECT_EQ(vm.auth_state(), State::SignedIn) << "a failed sign-out changes nothing";

  struct Case {
    AccountFailure::Kind kind;
    QString text;
  };
  // Only offline and an expired session have texts of their own; refused and decode share the
  // general one. After each failure the account is still signed in and the deletion no longer
  // counts as running, so the next round can start.
  for (const Case& c :
       {Case{AccountFailure::Kind::offline, "You're offline. Reconnect and try again."},
        Case{AccountFailure::Kind::session_expired, "Your session expired. Sign in again, then retry deleting."},
        Case{AccountFailure::Kind::refused,
             "Couldn't delete account right now. Try again in a moment, or contact support if it persists."},
        Case{AccountFailure::Kind::decode,
             "Couldn't delete account right now. Try again in a moment, or contact support if it persists."}}) {
    vm.deleteAccount();
    account.answer(failure(c.kind));
    EXPECT_EQ(vm.error(), c.text);
    EXPECT_FALSE(vm.is_deleting_account());
    EXPECT_EQ(vm.auth_state(), State::SignedIn);
  }

  // Stores one dismissal first, so the zero expected after signing out proves that the count was
  // reset.
  vm.dismissBackupCTA();
  vm.signOut();
  // The identity changes before the sign-out is answered, so the view model meets the event while
  // its own request is still open.
  account.become(kLocalUserId);
  account.answer({});
  EXPECT_EQ(vm.auth_state(), State::SignedOut);
  EXPECT_EQ(vm.error(), "");
  EXPECT_EQ(vm.sign_out_feedback(), "Signed out");
  EXPECT_EQ(settings.value(kBackupCtaDismissCountKey).toInt(), 0) << "the next account gets a fresh prompt history";
  EXPECT_TRUE(vm.backup_prompt_visible());
  advance(3'000);
  EXPECT_EQ(vm.sign_out_feedback(), "");
}

TEST_F(AccountViewModelTest, TheBackupPromptRestsSevenFourteenAndSixtyDays) {
  constexpr double now = 1'750'000'000;
  constexpr double day = 86'400;
  struct Case {
    const char* name;
    BackupPromptHistory history;
    BackupPromptSnooze expected;
  };
  // A history is the time of the decline, the time of the last dismissal and the number of
  // dismissals. A rest lasts while the time passed is below its length: 14 days less a second is
  // 1'209'599 < 1'209'600, still resting; at 1'209'600 it is over. A decline dated a day ahead
  // gives -86'400, which is also below 604'800. A dismissal's length is still reported after its
  // rest ends, a lone decline's is not.
  const QList<Case> cases = {
      {"nothing yet", {0, 0, 0}, {0, false}},
      {"declined 6 days ago", {now - 6 * day, 0, 0}, {604'800, true}},
      {"declined exactly 7 days ago", {now - 7 * day, 0, 0}, {0, false}},
      {"declined in the future", {now + day, 0, 0}, {604'800, true}},
      {"one dismissal, a second short of 14 days", {0, now - 14 * day + 1, 1}, {1'209'600, true}},
      {"one dismissal, exactly 14 days", {0, now - 14 * day, 1}, {1'209'600, false}},
      {"two dismissals, 59 days", {0, now - 59 * day, 2}, {5'184'000, true}},
      {"five dismissals, exactly 60 days", {0, now - 60 * day, 5}, {5'184'000, false}},
      {"a time without a count", {0, now - day, 0}, {0, false}},
      {"a recent decline wins over old dismissals", {now - day, now - 90 * day, 1}, {604'800, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BackupPromptSnooze got = backup_prompt_snooze(c.history, now);
    EXPECT_EQ(got.length, c.expected.length);
    EXPECT_EQ(got.snoozed, c.expected.snoozed);
  }
  // Dismissing counts first: the first dismissal rests the prompt 14 days.
  vm.dismissBackupCTA();
  EXPECT_FALSE(vm.backup_prompt_visible());
  // Had the length been chosen before counting, the count would be 0 and, as in "a time without a
  // count", the length 0.
  EXPECT_EQ(vm.backup_snooze().length, 1'209'600);
}

// The decks of an account whose sign-in a locked keychain holds wait for
// the keychain: no prompt to sign in and back up shows beside them. A
// keychain that cannot be read on a computer where no account was signed
// in (no keyring at all) still leaves the prompt.
TEST_F(AccountViewModelTest, NoBackupPromptWhileTheLockedKeychainHoldsAnAccount) {
  // The rows build on each other: each starts from the prompt the row before left. The third hides
  // it and the last brings it back, so both directions of the change are covered.
  struct Case {
    const char* what;
    bool locked;
    bool holds_account;
    bool prompt;
  } cases[] = {
      {"the keychain read", false, false, true},
      {"locked, no account signed in here", true, false, true},
      {"locked, holding the account of the decks here", true, true, false},
      {"read again and open", false, false, true},
  };
  QSignalSpy changed(&vm, &AccountViewModel::backupPromptChanged);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool before = vm.backup_prompt_visible();
    changed.clear();
    account.locked = c.locked;
    account.holds_account = c.holds_account;
    // Setting the fields tells the view model nothing; the signal does.
    emit account.keychainLockedChanged();
    EXPECT_EQ(vm.backup_prompt_visible(), c.prompt);
    // A notification is required only where the visibility differs from the row before; extra ones
    // are allowed.
    if (before != c.prompt) EXPECT_GE(changed.count(), 1) << "the dashboard is not told";
  }
}

TEST_F(AccountViewModelTest, TheSyncAlertRisesOncePerFailure) {
  using Phase = AccountSyncActions::Phase;
  int raised = 0;
  // Reports a phase, counts the alert only if it goes from hidden to shown, then closes it.
  // Because it is closed each time, a second failure in a row that raised it again would be
  // counted.
  auto publish = [&](Phase phase) {
    const bool before = vm.show_sync_failed_alert();
    sync.progress(phase, phase == Phase::failed ? "server said no" : "");
    if (!before && vm.show_sync_failed_alert()) ++raised;
    vm.set_show_sync_failed_alert(false);  // the learner closes it
  };
  publish(Phase::failed);
  publish(Phase::failed);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(vm.sync_failure_message(), "server said no");
  // Another phase in between ends the failure: it clears the message and lets the next failure
  // raise the alert again.
  publish(Phase::offline);
  EXPECT_EQ(vm.sync_failure_message(), "");
  publish(Phase::failed);
  EXPECT_EQ(raised, 2);
}

TEST_F(AccountViewModelTest, SyncNowWaitsWhileARunIsUnderWayAndTellsTheLastSuccess) {
  using Phase = AccountSyncActions::Phase;
  int changes = 0;
  QObject::connect(&vm, &AccountViewModel::syncStatusChanged, [&] { ++changes; });
  // The moment is passed to lastSyncText(), so the wording does not depend on the computer's
  // clock.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  EXPECT_EQ(vm.lastSyncText(now), "Not yet");

  sync.progress(Phase::running, "");
  EXPECT_TRUE(vm.syncing());
  // In place before idle is reported, so it can already be read while that report is handled.
  sync.success = now.addSecs(-5);
  sync.progress(Phase::idle, "");  // the run completed
  EXPECT_FALSE(vm.syncing());
  EXPECT_EQ(vm.last_synced_at(), sync.success);
  EXPECT_EQ(vm.lastSyncText(now), "Just now");
  // Exactly one signal for the start and one for the end.
  EXPECT_EQ(changes, 2);
  // A run that ends badly must release the running state too, or syncing() would stay true.
  for (const Phase ended : {Phase::failed, Phase::offline}) {
    sync.progress(Phase::running, "");
    sync.progress(ended, "no");
    EXPECT_FALSE(vm.syncing());
  }
}

}  // namespace
}  // namespace travik::app::test

namespace travik::app::test {
namespace {

// Apple follows what the backend said it can complete: while it cannot,
// asking for it starts nothing.
TEST_F(AccountViewModelTest, AppleIsOfferedOnlyWhenTheBackendCanCompleteIt) {
  int notified = 0;
  QObject::connect(&vm, &AccountViewModel::signInMethodsChanged, [&notified] { ++notified; });
  account.apple = false;
  emit account.signInMethodsChanged();
  EXPECT_EQ(notified, 1);
  // Read by name, as QML would. A missing property would also give false here; the true expected
  // further down shows that the name exists.
  EXPECT_FALSE(vm.property("appleAvailable").toBool());
  vm.signInWithApple();
  // The refusal happens in the view model, before the service is asked.
  EXPECT_TRUE(account.calls.isEmpty());
  EXPECT_EQ(vm.auth_state(), State::SignedOut);

  account.apple = true;
  emit account.signInMethodsChanged();
  EXPECT_TRUE(vm.property("appleAvailable").toBool());
  vm.signInWithApple();
  EXPECT_EQ(account.calls, QStringList{"apple"});
  EXPECT_EQ(vm.auth_state(), State::Authenticating);
}

}  // namespace
}  // namespace travik::app::test

namespace travik::app::test {
namespace {

// The legal line's links: the two pages on the product's web domain, and
// none when the setting is not a bare host name.
TEST_F(AccountViewModelTest, TheLegalLinksOpenThePagesOnTheWebDomain) {
  struct Case {
    QString domain;
    QString terms;
  };
  // Each refused value has something a bare host name cannot: nothing at all, a path, a scheme, a
  // space or a user part. They are turned down whole, not trimmed to a usable host.
  const QList<Case> cases = {
      {"example.org", "https://example.org/legal/terms"},
      {"", ""},
      {"example.org/evil", ""},
      {"https://example.org", ""},
      {"exa mple.org", ""},
      {"user@example.org", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain.toStdString());
    // Declared before the view model, whose open_url holds a reference to it.
    QList<QUrl> opened;
    // The domain is given at construction, so each case needs its own view model. It shares the
    // fakes with the fixture's and takes over sync.progress, so no sync is played in this test.
    AccountViewModel legal{{.session = &account,
                            .actions = &account,
                            .sync = &sync,
                            .settings = &settings,
                            .clock = &clock,
                            .web_domain = c.domain,
                            .open_url = [&opened](const QUrl& url) { opened << url; }}};
    EXPECT_EQ(legal.terms_url(), c.terms);
    legal.openLegalPage("terms");
    legal.openLegalPage("privacy");
    // An unknown page name opens nothing: the list compared below holds the two known pages only.
    legal.openLegalPage("file:///etc/passwd");
    if (c.terms.isEmpty()) {
      EXPECT_TRUE(opened.isEmpty());
      EXPECT_TRUE(legal.privacy_url().isEmpty());
      continue;
    }
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(c.terms), QUrl("https://" + c.domain + "/legal/privacy")}));
  }
}

}  // namespace
}  // namespace travik::app::test
