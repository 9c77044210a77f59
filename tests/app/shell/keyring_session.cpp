// The app lock over the desktop's real keychain: the test program runs on a
// private session bus with gnome-keyring (tests/support/with-keyring) and
// writes hostile items with secret-tool, as anyone with access to the
// keychain could. The NoKeyring tests run on a bus address that leads
// nowhere, as on a desktop without a keychain service.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/shell/lock_screen_view_model.h"
#include "app/shell/lock/secret_service_keychain.h"
#include "tests/app/shell/fake_pin_keychain.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

// Compared for equality with the view model's message, so the two texts must stay identical.
constexpr const char* kUnreadable = "Travik can't read its PIN from the keychain.";

// Only the variable's presence counts, not its value. It decides which of the two fixtures below
// runs; the other skips its tests.
bool keyring_absent() { return qEnvironmentVariableIsSet("TRAVIK_KEYRING_ABSENT"); }

// Stores `data` under the item as QtKeychain looks it up, past any check of
// ours.
void store_raw(const QString& item, const QByteArray& data) {
  QProcess tool;
  // The attribute pairs must match the ones the keychain searches by, or the item would be stored
  // where read_item doesn't find it.
  tool.start("secret-tool", {"store", "--label=travik test", "xdg:schema", "org.qt.keychain", "user", item, "server",
                             kPinKeychainService, "type", "plaintext"});
  // A failed ASSERT here leaves only this helper; the calling test goes on with the failure
  // recorded.
  ASSERT_TRUE(tool.waitForStarted());
  tool.write(data);
  // secret-tool reads the secret from its standard input up to the end, so it stores nothing until
  // the channel is closed.
  tool.closeWriteChannel();
  ASSERT_TRUE(tool.waitForFinished(20000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

// Turns the callback into a plain return value by running the event loop until the answer comes.
// Without one in 20 seconds the test fails and gets a default KeychainRead.
KeychainRead read_item(PinKeychain& keychain, const QString& item) {
  std::optional<KeychainRead> answer;
  keychain.read(item, [&](KeychainRead read) { answer = read; });
  EXPECT_TRUE(test::wait_until([&] { return answer.has_value(); }, 20000));
  return answer.value_or(KeychainRead{});
}

// Returns the problem text, empty on success. A timeout gives "no answer", so it can't be mistaken
// for success.
QString write_item(PinKeychain& keychain, const QString& item, const QByteArray& data) {
  std::optional<QString> answer;
  keychain.write(item, data, [&](QString problem) { answer = problem; });
  EXPECT_TRUE(test::wait_until([&] { return answer.has_value(); }, 20000));
  return answer.value_or("no answer");
}

struct Keyring : ::testing::Test {
  // Declared first and so destroyed last, after the database and settings whose files lie in it.
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  SecretServiceKeychain keychain;
  test::ManualLockClock clock;
  std::unique_ptr<QSettings> settings;

  void SetUp() override {
    test::ensure_qt_application();
    auto opened =
        facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
  }
  // The database and settings vanish with `dir`, but keychain items outlive the test. They are
  // removed here so that the next test starts without a PIN or old counters.
  void TearDown() override {
    if (keyring_absent()) return;
    for (const char* item : {pin_item::hash, pin_item::failed_attempts, pin_item::lockout_until}) {
      bool done = false;
      keychain.remove(item, [&](const QString&) { done = true; });
      test::wait_until([&] { return done; }, 20000);
    }
  }
  // Stands for one start of the app: a new view model over the same keychain, settings, database
  // and clock. Whatever survives from one launch to the next must have gone through these. Returns
  // once the stored PIN has been looked up.
  std::unique_ptr<LockScreenViewModel> launch() {
    auto lock = std::make_unique<LockScreenViewModel>(
        keychain, *settings, [this] { return db; }, clock);
    EXPECT_TRUE(test::wait_until([&] { return lock->pin_checked(); }, 20000));
    return lock;
  }
  static void enter(LockScreenViewModel& lock, const QString& pin) {
    lock.verify(pin);
    ASSERT_TRUE(test::wait_until([&] { return !lock.busy(); }, 20000));
    // The condition never holds, so this simply runs the event loop for 300 ms; the result is
    // ignored on purpose.
    test::wait_until([] { return false; }, 300);  // the counters' writes
  }
};

struct WithKeyring : Keyring {
  void SetUp() override {
    // The check comes before the base SetUp, since GTEST_SKIP returns from here and nothing is
    // opened for a skipped test.
    if (keyring_absent()) GTEST_SKIP() << "runs on a bus with a keyring";
    Keyring::SetUp();
  }
};

struct NoKeyring : Keyring {
  void SetUp() override {
    if (!keyring_absent()) GTEST_SKIP() << "runs on a bus without a keyring";
    Keyring::SetUp();
  }
};

TEST_F(WithKeyring, ItemsGoInAndOutAsWritten) {
  EXPECT_EQ(read_item(keychain, pin_item::hash).status, KeychainRead::Status::missing);
  EXPECT_EQ(write_item(keychain, pin_item::hash, "$argon2id$text"), "");
  const KeychainRead read = read_item(keychain, pin_item::hash);
  EXPECT_EQ(read.status, KeychainRead::Status::found);
  EXPECT_EQ(read.data, "$argon2id$text");
  store_raw(pin_item::hash, "written by another tool");
  // Finding the other tool's text shows that store_raw replaced the app's own item instead of
  // adding a second one, which the hostile-item test relies on.
  EXPECT_EQ(read_item(keychain, pin_item::hash).data, "written by another tool");
}

TEST_F(WithKeyring, APinSetIsAskedForAtTheNextLaunchAndItsLockoutSurvives) {
  {
    auto lock = launch();
    // No PIN is stored yet, so the first launch starts unlocked.
    EXPECT_TRUE(lock->is_unlocked());
    QSignalSpy saved(lock.get(), &LockScreenViewModel::pinSaveAnswered);
    lock->savePin("2580");
    ASSERT_TRUE(test::wait_until([&] { return saved.count() == 1; }, 20000));
    ASSERT_EQ(saved.at(0).at(0).toString(), "");
  }
  auto lock = launch();
  ASSERT_TRUE(lock->shows_lock_screen());
  // Five wrong PINs in a row bring a lockout of 30 seconds.
  for (int failure = 1; failure <= 5; ++failure) enter(*lock, "1111");
  EXPECT_EQ(lock->lockout_remaining(), 30);
  // The database copy is written after the view model has changed, so it is polled rather than
  // read once.
  EXPECT_TRUE(test::wait_until([&] { return db->get_app_lock_state()->failed_attempts == 5; }, 20000));
  clock.advance(10);
  lock->refresh_lockout();
  // 10 of the 30 seconds have passed, and refresh_lockout stores the remaining 20 as 20,000 ms.
  EXPECT_TRUE(test::wait_until([&] { return db->get_app_lock_state()->lockout_remaining_ms == 20'000; }, 20000));

  // Ends the old launch first, so that the new one can learn of the lockout only from what was
  // stored.
  lock.reset();
  auto relaunched = launch();
  EXPECT_EQ(relaunched->lockout_remaining(), 20);
  // Uses up the last 20 seconds; only then is the right PIN tried, and its success sets the
  // failure count back to 0.
  clock.advance(20);
  relaunched->refresh_lockout();
  enter(*relaunched, "2580");
  EXPECT_TRUE(relaunched->unlocking());
  EXPECT_TRUE(test::wait_until([&] { return db->get_app_lock_state()->failed_attempts == 0; }, 20000));
}

TEST_F(WithKeyring, HostileItemsKeepTheLockShutWithItsMessage) {
  struct Case {
    const char* name;
    QByteArray data;
    // The first two rows are already refused when read. The third is readable text, so launch
    // reports no problem and the bad hex shows only when a PIN is checked against it.
    bool refused_at_launch;  // else once a PIN is checked against it
  };
  const Case cases[] = {
      {"not UTF-8", QByteArray("\xff\xfe\x80\x81", 4), true},
      {"1 MiB", QByteArray(1 << 20, 'a'), true},
      {"bad hex", "00112233445566778899aabbccddeeff$zz", false},
  };
  for (const Case& c : cases) {
    // Set by hand, because the item is planted without savePin.
    settings->setValue(kPinConfiguredKey, true);
    store_raw(pin_item::hash, c.data);
    // Makes sure the item really is in the keychain; otherwise the case would test a missing PIN
    // instead.
    ASSERT_NE(read_item(keychain, pin_item::hash).status, KeychainRead::Status::missing) << c.name;
    auto lock = launch();
    EXPECT_TRUE(lock->shows_lock_screen()) << c.name;
    EXPECT_EQ(lock->keychain_problem(), c.refused_at_launch ? kUnreadable : "") << c.name;
    enter(*lock, "1234");
    EXPECT_FALSE(lock->unlocking()) << c.name;
    EXPECT_EQ(lock->keychain_problem(), kUnreadable) << c.name;
    // An unreadable hash says nothing about the PIN entered, so the attempt must not count towards
    // a lockout.
    EXPECT_EQ(db->get_app_lock_state()->failed_attempts, 0) << c.name << ": nothing counted";
  }
}

TEST_F(NoKeyring, TheMarkerKeepsTheLockShutAndNoMarkerMeansNoLock) {
  {
    auto lock = launch();
    EXPECT_TRUE(lock->is_unlocked());
    QSignalSpy saved(lock.get(), &LockScreenViewModel::pinSaveAnswered);
    lock->savePin("2580");
    ASSERT_TRUE(test::wait_until([&] { return saved.count() == 1; }, 20000));
    // Only the start is compared; what follows in the message is left open.
    EXPECT_TRUE(saved.at(0).at(0).toString().startsWith("Failed to save PIN: no keychain could store it"));
    EXPECT_FALSE(db->get_app_lock_state()->configured) << "nothing stored";
  }
  // With no keychain to ask, this marker alone tells that a PIN was set. The launch above had no
  // marker and opened unlocked; this one must stay shut.
  settings->setValue(kPinConfiguredKey, true);
  auto lock = launch();
  EXPECT_TRUE(lock->shows_lock_screen());
  EXPECT_EQ(lock->keychain_problem(), kUnreadable);
}

}  // namespace
}  // namespace travik::app
