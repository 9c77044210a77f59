// Fingerprint unlock through fprintd, against a fake fprintd on a private
// session bus (the test runs under dbus-run-session; the application uses
// the system bus the same way): when biometrics are available, how a check
// claims, verifies and frees the reader, how it ends when the service goes
// or the user waits too long, and the app lock opened by a finger.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "app/shell/lock/fprintd_biometrics.h"
#include "app/shell/lock_screen_view_model.h"
#include "tests/app/shell/fake_pin_keychain.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/fake_fprintd.h"

namespace travik::app {
namespace {

using Outcome = BiometricCheck::Outcome;
using namespace std::chrono_literals;

constexpr const char* kUser = "learner";
// The calls of one complete check, in order. Tests compare the fake's whole call list with this
// one, so an extra, missing or swapped call fails them, whether the check ended by a status, a
// cancel or the object's destruction.
const QStringList kFullVerify{"Claim learner", "VerifyStart any", "VerifyStop", "Release"};

struct Fprintd : ::testing::Test {
  travik::testing::FakeFprintd fake;

  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a fake that
  // did not start. One finger is enrolled for the user by default; tests that need another state
  // overwrite it before they ask.
  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(fake.start());
    fake.enrolled[kUser] = {"right-index-finger"};
  }
  // The user name is fixed, so the recorded call reads "Claim learner" under whatever account the
  // tests run. The limit stays at the application's own value unless a test passes a shorter one.
  static std::unique_ptr<FprintdBiometrics> biometrics(std::chrono::milliseconds limit = kFingerprintVerifyLimit) {
    return std::make_unique<FprintdBiometrics>(QDBusConnection::sessionBus(), limit, [] { return QString(kUser); });
  }
  // Turns the callback answer into a return value by waiting for it. If none comes, the fallback
  // pairs the fingerprint kind with the reason "no answer", a pair that no caller expects, so the
  // caller's comparisons fail too.
  static BiometryAvailability availability(FprintdBiometrics& biometrics) {
    std::optional<BiometryAvailability> answer;
    biometrics.biometry_type([&](BiometryAvailability a) { answer = a; });
    EXPECT_TRUE(test::wait_until([&] { return answer.has_value(); }));
    return answer.value_or(BiometryAvailability{BiometryKind::fingerprint, "no answer"});
  }
  // Starts a check and waits until the reader verifies.
  void start_verifying(FprintdBiometrics& biometrics, std::optional<BiometricCheck>& answer) {
    // The callback writes through the reference to the caller's optional, so that variable has to
    // outlive the check. The function returns void because ASSERT_TRUE leaves it with a plain
    // return.
    biometrics.evaluate("Unlock", [&answer](BiometricCheck check) { answer = check; });
    ASSERT_TRUE(test::wait_until([&] { return fake.verifying; }));
  }
  // Looks only at the last call, so it holds once the reader has been given back and nothing has
  // been sent since. An empty list is ruled out first because last() needs an element.
  bool released() {
    return test::wait_until([&] { return !fake.calls.isEmpty() && fake.calls.last() == "Release"; });
  }
};

TEST_F(Fprintd, AvailableOnlyWithAReaderAndAFingerOfTheUser) {
  struct Case {
    const char* name;
    bool reader;
    QHash<QString, QStringList> enrolled;
    // Chooses how the fake reports that no finger is enrolled: by an error or by an empty list.
    // Both have to lead to the same reason.
    bool none_is_error;
    bool service;
    BiometryKind kind;
    const char* reason;
  };
  const Case cases[] = {
      {"finger enrolled", true, {{kUser, {"left-thumb"}}}, true, true, BiometryKind::fingerprint, ""},
      {"no reader", false, {{kUser, {"left-thumb"}}}, true, true, BiometryKind::none, biometric_text::no_reader},
      {"no finger (error)", true, {}, true, true, BiometryKind::none, biometric_text::no_enrolled_finger},
      {"no finger (empty list)", true, {}, false, true, BiometryKind::none, biometric_text::no_enrolled_finger},
      {"another user's finger",
       true,
       {{"someone-else", {"left-thumb"}}},
       false,
       true,
       BiometryKind::none,
       biometric_text::no_enrolled_finger},
      // Last: the service leaves for good.
      {"no service", true, {{kUser, {"left-thumb"}}}, true, false, BiometryKind::none, biometric_text::no_service},
  };
  // One object goes through all the cases, so an answer remembered from an earlier case would show
  // up as a wrong one later: "finger enrolled" is followed directly by "no reader".
  auto under_test = biometrics();
  for (const Case& c : cases) {
    fake.has_reader = c.reader;
    fake.enrolled = c.enrolled;
    fake.none_enrolled_is_error = c.none_is_error;
    if (!c.service) fake.vanish();
    const auto answer = availability(*under_test);
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_EQ(answer.unavailable_reason, c.reason) << c.name;
  }
  EXPECT_TRUE(fake.calls.isEmpty()) << "asking claims nothing";
}

TEST_F(Fprintd, WithoutABusNothingIsAvailableAndAChecksFails) {
  // Nothing listens at this path, so the connection is never established. Both questions must
  // still be answered through their callbacks, or a caller would wait for ever.
  FprintdBiometrics nowhere(QDBusConnection::connectToBus("unix:path=/nonexistent/travik-test-bus", "travik-nowhere"));
  const auto answer = availability(nowhere);
  EXPECT_EQ(answer.kind, BiometryKind::none);
  EXPECT_EQ(answer.unavailable_reason, biometric_text::no_service);
  std::optional<BiometricCheck> check;
  nowhere.evaluate("Unlock", [&](BiometricCheck c) { check = c; });
  ASSERT_TRUE(test::wait_until([&] { return check.has_value(); }));
  EXPECT_EQ(check->outcome, Outcome::failed);
}

TEST_F(Fprintd, TheDefaultUserIsTheOneThisProgramRunsAs) {
  // Asks the system's id command as an independent source for the name; trimmed() removes the
  // newline it prints.
  QProcess id;
  id.start("id", {"-un"});
  ASSERT_TRUE(id.waitForFinished(10000));
  EXPECT_EQ(current_os_user(), QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
}

TEST_F(Fprintd, AMatchingFingerIsAMatchAndTheReaderIsFreed) {
  auto under_test = biometrics();
  std::optional<BiometricCheck> answer;
  start_verifying(*under_test, answer);
  // Statuses that ask for another touch do not end the check.
  fake.status("verify-retry-scan", false);
  fake.status("verify-swipe-too-short", false);
  // The condition is never true, so this simply lets events run for a while. Without it the next
  // check would pass merely because the two statuses had not arrived yet.
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(answer.has_value());
  fake.status("verify-match", true);
  ASSERT_TRUE(test::wait_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->outcome, Outcome::matched);
  // The check may answer before the reader is free, so the call list is compared only after
  // Release has been seen.
  ASSERT_TRUE(released());
  EXPECT_EQ(fake.calls, kFullVerify);
  EXPECT_TRUE(fake.broken_rules.isEmpty()) << fake.broken_rules.join("; ").toStdString();
  EXPECT_FALSE(fake.claimed);
}

// The second argument of status() marks it as final. "verify-retry-scan" keeps a check open when
// it is not final, but has to end it as failed when it is.
TEST_F(Fprintd, EveryOtherFinalStatusIsNoMatch) {
  struct Case {
    const char* status;
    Outcome outcome;
  };
  const Case cases[] = {
      {"verify-no-match", Outcome::not_matched},
      {"verify-disconnected", Outcome::failed},
      {"verify-unknown-error", Outcome::failed},
      {"verify-retry-scan", Outcome::failed},
  };
  auto under_test = biometrics();
  for (const Case& c : cases) {
    // Each round is compared with a single full sequence, so the calls of the round before must go
    // first.
    fake.calls.clear();
    std::optional<BiometricCheck> answer;
    start_verifying(*under_test, answer);
    fake.status(c.status, true);
    ASSERT_TRUE(test::wait_until([&] { return answer.has_value(); })) << c.status;
    EXPECT_EQ(answer->outcome, c.outcome) << c.status;
    ASSERT_TRUE(released()) << c.status;
    EXPECT_EQ(fake.calls, kFullVerify) << c.status;
  }
  EXPECT_TRUE(fake.broken_rules.isEmpty()) << fake.broken_rules.join("; ").toStdString();
}

TEST_F(Fprintd, ACheckRightAfterOneEndedWaitsForTheReader) {
  // Slows down the stop, so the second check is asked for while the first is still giving the
  // reader back.
  fake.stop_delay_ms = 300;
  auto under_test = biometrics();
  std::optional<BiometricCheck> first;
  start_verifying(*under_test, first);
  fake.status("verify-no-match", true);
  ASSERT_TRUE(test::wait_until([&] { return first.has_value(); }));
  // Retried at once, while the first check still frees the reader.
  std::optional<BiometricCheck> second;
  under_test->evaluate("Unlock", [&second](BiometricCheck check) { second = check; });
  // Six calls are the four of the first check plus the second one's Claim and VerifyStart. Only
  // then is the second check ready for a status.
  ASSERT_TRUE(test::wait_until([&] { return fake.calls.size() == 6; }));
  fake.status("verify-match", true);
  ASSERT_TRUE(test::wait_until([&] { return second.has_value(); }));
  EXPECT_EQ(second->outcome, Outcome::matched);
  ASSERT_TRUE(released());
  // The two sequences must follow each other whole: the second Claim comes after the first
  // Release, never between VerifyStop and Release.
  EXPECT_EQ(fake.calls, kFullVerify + kFullVerify);
  EXPECT_TRUE(fake.broken_rules.isEmpty()) << fake.broken_rules.join("; ").toStdString();
}

TEST_F(Fprintd, TheServiceLeavingDuringAVerificationEndsTheCheck) {
  auto under_test = biometrics();
  std::optional<BiometricCheck> answer;
  start_verifying(*under_test, answer);
  const auto calls_before = fake.calls;
  fake.vanish();
  ASSERT_TRUE(test::wait_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->outcome, Outcome::failed);
  test::wait_until([] { return false; }, 200);
  EXPECT_EQ(fake.calls, calls_before) << "nothing is sent to a service that has gone";

  // It comes back: the next check works.
  ASSERT_TRUE(fake.start());
  // The same object is used again, so it must have dropped what it held of the ended check and
  // find the returned service by itself.
  std::optional<BiometricCheck> again;
  start_verifying(*under_test, again);
  fake.status("verify-match", true);
  ASSERT_TRUE(test::wait_until([&] { return again.has_value(); }));
  EXPECT_EQ(again->outcome, Outcome::matched);
}

TEST_F(Fprintd, CancellingStopsTheVerificationAndFreesTheReader) {
  auto under_test = biometrics();
  std::optional<BiometricCheck> answer;
  start_verifying(*under_test, answer);
  // Cancelling ends the check without calling back: the reader gets the usual VerifyStop and
  // Release, while the answer stays empty to the end of the test.
  under_test->cancel();
  ASSERT_TRUE(released());
  EXPECT_EQ(fake.calls, kFullVerify);
  EXPECT_FALSE(fake.claimed);
  EXPECT_TRUE(fake.broken_rules.isEmpty()) << fake.broken_rules.join("; ").toStdString();
  // A status sent late changes nothing.
  fake.status("verify-match", true);
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(answer.has_value());
}

TEST_F(Fprintd, CancellingWhileTheClaimIsOnItsWayFreesTheReaderItWins) {
  // The fake holds back its reply to Claim, which lets the cancel fall between the request and its
  // success.
  fake.hold_claim = true;
  auto under_test = biometrics();
  bool answered = false;
  under_test->evaluate("Unlock", [&](BiometricCheck) { answered = true; });
  ASSERT_TRUE(test::wait_until([&] { return fake.claim_waiting(); }));
  under_test->cancel();
  // The claim succeeds only now, for a check that nobody waits for any more. It must be given back
  // at once; as no verification began, the list has neither VerifyStart nor VerifyStop.
  fake.answer_claim();
  ASSERT_TRUE(released());
  EXPECT_EQ(fake.calls, (QStringList{"Claim learner", "Release"}));
  EXPECT_FALSE(fake.claimed);
  EXPECT_FALSE(answered);
}

TEST_F(Fprintd, NoFingerInTimeEndsTheCheckAndFreesTheReader) {
  auto under_test = biometrics(1000ms);
  std::optional<BiometricCheck> answer;
  // Does not wait for the reader to verify, since on a slow machine the short limit could run out
  // before that point.
  under_test->evaluate("Unlock", [&answer](BiometricCheck check) { answer = check; });
  ASSERT_TRUE(test::wait_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->outcome, Outcome::failed);
  // However far the check had come, the reader ends up free.
  ASSERT_TRUE(test::wait_until([&] { return !fake.claimed && !fake.claim_waiting(); }));
  // Leaves time for a late claim to show itself before the reader is checked once more.
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(fake.claimed);
  EXPECT_TRUE(fake.broken_rules.isEmpty()) << fake.broken_rules.join("; ").toStdString();
}

TEST_F(Fprintd, AReaderInUseElsewhereIsAFailureWithoutAVerification) {
  fake.claim_error = "AlreadyInUse";
  auto under_test = biometrics();
  std::optional<BiometricCheck> answer;
  under_test->evaluate("Unlock", [&](BiometricCheck check) { answer = check; });
  ASSERT_TRUE(test::wait_until([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->outcome, Outcome::failed);
  // Gives a wrong VerifyStart or Release time to arrive. A claim that was refused leaves nothing
  // to release, so Claim stays the only call.
  test::wait_until([] { return false; }, 200);
  EXPECT_EQ(fake.calls, QStringList{"Claim learner"});
}

TEST_F(Fprintd, GoingAwayDuringAVerificationFreesTheReader) {
  auto under_test = biometrics();
  std::optional<BiometricCheck> answer;
  start_verifying(*under_test, answer);
  // Destroys the object in the middle of a verification. The service lives on, so without
  // VerifyStop and Release the reader would stay claimed.
  under_test.reset();
  ASSERT_TRUE(released());
  EXPECT_EQ(fake.calls, kFullVerify);
}

// ---- the app lock over fprintd ----

struct LockOverFprintd : Fprintd {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  test::FakePinKeychain keychain;
  test::ManualLockClock clock;
  std::unique_ptr<QSettings> settings;
  std::unique_ptr<FprintdBiometrics> reader = biometrics();

  void SetUp() override {
    Fprintd::SetUp();
    auto opened =
        facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
    settings->setValue(kBiometricEnabledKey, true);
    // Only the hash of the PIN is stored, made by the database itself, so verify("2468") in the
    // tests is checked against a real hash.
    keychain.items.insert(pin_item::hash, QByteArray::fromStdString(db->auth_hash_pin("2468").value()));
    ASSERT_TRUE(db->set_app_lock_state({true, 0, 0}).has_value());
  }
  // The lock as the lock screen meets it: asked what it offers, then to
  // prompt.
  std::unique_ptr<LockScreenViewModel> shown_lock() {
    // The lock is handed fixture members by reference, and as a local of the test body it is
    // destroyed before them.
    auto lock = std::make_unique<LockScreenViewModel>(
        keychain, *settings, [this] { return db; }, clock);
    lock->use_biometrics(*reader);
    EXPECT_TRUE(test::wait_until([&] { return lock->pin_checked(); }));
    lock->refreshBiometryType();
    // Prompts without waiting for the availability answer, and returns without waiting for the
    // reader. Tests therefore wait for fake.verifying before they send a status.
    lock->unlockWithBiometrics();
    return lock;
  }
};

TEST_F(LockOverFprintd, AMatchingFingerOpensTheLock) {
  auto lock = shown_lock();
  ASSERT_TRUE(test::wait_until([&] { return fake.verifying; }));
  EXPECT_TRUE(lock->biometric_offered());
  EXPECT_TRUE(lock->biometric_checking());
  fake.status("verify-match", true);
  ASSERT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }));
  EXPECT_TRUE(released());
}

TEST_F(LockOverFprintd, AFingerThatDoesNotMatchLeavesItShutAndThePinOpen) {
  auto lock = shown_lock();
  ASSERT_TRUE(test::wait_until([&] { return fake.verifying; }));
  fake.status("verify-no-match", true);
  ASSERT_TRUE(test::wait_until([&] { return !lock->biometric_checking(); }));
  EXPECT_FALSE(lock->unlocking());
  // A finger that does not match is no PIN error: the text stays empty and the separate failure
  // counter goes to 1.
  EXPECT_EQ(lock->pin_error(), "");
  EXPECT_EQ(lock->biometric_fail_trigger(), 1);
  ASSERT_TRUE(released());
  lock->verify("2468");
  ASSERT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }));
}

TEST_F(LockOverFprintd, EnteringThePinFreesTheReader) {
  auto lock = shown_lock();
  ASSERT_TRUE(test::wait_until([&] { return fake.verifying; }));
  lock->verify("2468");
  // No finger status is sent in this test, so the Release can only come from entering the PIN,
  // which ends the running check.
  ASSERT_TRUE(released());
  EXPECT_FALSE(lock->biometric_checking());
  ASSERT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }));
  EXPECT_EQ(fake.calls, kFullVerify);
}

TEST_F(LockOverFprintd, WithoutAnEnrolledFingerNothingIsOfferedAndTheReasonIsKnown) {
  // Has to come before shown_lock(), which asks for availability at once.
  fake.enrolled.clear();
  auto lock = shown_lock();
  ASSERT_TRUE(test::wait_until([&] { return !lock->biometric_unavailable_reason().isEmpty(); }));
  EXPECT_EQ(lock->biometric_unavailable_reason(), biometric_text::no_enrolled_finger);
  EXPECT_EQ(lock->biometry_type(), "none");
  EXPECT_FALSE(lock->biometric_offered());
  // shown_lock() has already asked for the prompt, so this leaves time for a check that should not
  // start.
  test::wait_until([] { return false; }, 200);
  EXPECT_FALSE(lock->biometric_checking());
  EXPECT_TRUE(fake.calls.isEmpty());
}

}  // namespace
}  // namespace travik::app
