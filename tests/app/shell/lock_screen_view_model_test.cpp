// The app lock over an in-memory keychain and a real database: when it
// shows, how it counts failures and locks out, how it fails closed, and how
// the settings screen sets, changes and removes the PIN through it.
#include "app/shell/lock_screen_view_model.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "tests/app/shell/fake_pin_keychain.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

constexpr const char* kIncorrect = "Incorrect PIN. Try again.";
constexpr const char* kUnreadable = "Travik can't read its PIN from the keychain.";
// "1234" under a legacy salted SHA-256 (salt bytes 00..0f).
constexpr const char* kLegacy1234 =
    "000102030405060708090a0b0c0d0e0f$bad0b4f7cae08eb7c1b5acc763a8ed25242e2c9173e81f3f624b1fa5303cf6ce";

struct LockFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  test::FakePinKeychain keychain;
  test::ManualLockClock clock;
  std::unique_ptr<QSettings> settings;
  QStringList logged;

  void SetUp() override {
    test::ensure_qt_application();
    auto opened = facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
  }
  void set_pin(const char* pin) {
    keychain.items.insert(pin_item::hash, QByteArray::fromStdString(db->auth_hash_pin(pin).value()));
    settings->setValue(kPinConfiguredKey, true);
  }
  // A model as at launch, once the keychain has answered.
  std::unique_ptr<LockScreenViewModel> launch() {
    auto lock = std::make_unique<LockScreenViewModel>(
        keychain, *settings, [this] { return db; }, clock, [this](const QString& line) { logged << line; });
    EXPECT_TRUE(test::wait_until([&] { return lock->pin_checked(); }));
    return lock;
  }
};

void enter(LockScreenViewModel& lock, const QString& pin) {
  lock.verify(pin);
  ASSERT_TRUE(test::wait_until([&] { return !lock.busy(); }));
  test::process_events();  // the counters' writes
}

TEST_F(LockFixture, WithoutAPinNothingIsLocked) {
  for (bool keychain_running : {true, false}) {
    keychain.available = keychain_running;
    auto lock = launch();
    EXPECT_FALSE(lock->pin_configured());
    EXPECT_TRUE(lock->is_unlocked()) << keychain_running;
    EXPECT_FALSE(lock->shows_lock_screen());
  }
}

TEST_F(LockFixture, WithTheMarkerAnUnreadableKeychainKeepsTheLockShut) {
  struct Case {
    const char* name;
    std::function<void(test::FakePinKeychain&)> make;
  };
  const Case cases[] = {
      {"no keychain service", [](auto& k) { k.available = false; }},
      {"item missing", [](auto& k) { k.items.remove(pin_item::hash); }},
      {"not UTF-8", [](auto& k) { k.items.insert(pin_item::hash, QByteArray("\xff\xfe\x80\x81", 4)); }},
      {"1 MiB", [](auto& k) { k.items.insert(pin_item::hash, QByteArray(1 << 20, 'a')); }},
  };
  for (const Case& c : cases) {
    keychain = {};
    set_pin("4821");
    c.make(keychain);
    auto lock = launch();
    EXPECT_TRUE(lock->shows_lock_screen()) << c.name;
    EXPECT_EQ(lock->keychain_problem(), kUnreadable) << c.name;
    lock->verify("4821");
    test::process_events();
    EXPECT_FALSE(lock->unlocking()) << c.name;
    EXPECT_EQ(lock->pin_error(), kUnreadable) << c.name;
  }
  // Retry, once the keychain answers again.
  keychain = {};
  set_pin("4821");
  keychain.available = false;
  auto lock = launch();
  keychain.available = true;
  lock->refreshPinConfigured();
  ASSERT_TRUE(test::wait_until([&] { return lock->keychain_problem().isEmpty(); }));
  enter(*lock, "4821");
  EXPECT_TRUE(lock->unlocking());
}

TEST_F(LockFixture, AStoredHashThatIsNoHashShutsTheLockWithoutCounting) {
  set_pin("4821");
  keychain.items.insert(pin_item::hash, "0011$zz");
  auto lock = launch();
  ASSERT_TRUE(lock->keychain_problem().isEmpty());
  enter(*lock, "4821");
  EXPECT_EQ(lock->keychain_problem(), kUnreadable);
  EXPECT_FALSE(lock->unlocking());
  EXPECT_FALSE(keychain.items.contains(pin_item::failed_attempts));
}

TEST_F(LockFixture, WrongPinsLockOutAndTheLockoutOutlivesARelaunch) {
  set_pin("4821");
  auto lock = launch();
  for (int failure = 1; failure <= 4; ++failure) {
    enter(*lock, "0000");
    EXPECT_EQ(lock->pin_error(), kIncorrect) << failure;
    EXPECT_EQ(lock->lockout_remaining(), 0);
  }
  enter(*lock, "0000");
  EXPECT_EQ(lock->pin_error(), "Too many attempts. Try again in 30s.");
  EXPECT_EQ(keychain.items.value(pin_item::failed_attempts), "5");
  EXPECT_DOUBLE_EQ(keychain.items.value(pin_item::lockout_until).toDouble(), clock.wall + 30);

  // While locked out the right PIN is not even compared.
  clock.advance(10);
  lock->refresh_lockout();
  enter(*lock, "4821");
  EXPECT_FALSE(lock->unlocking());
  EXPECT_EQ(lock->pin_error(), "Too many attempts. Try again in 20s.");

  lock.reset();
  auto relaunched = launch();
  EXPECT_EQ(relaunched->lockout_remaining(), 20);
  EXPECT_EQ(relaunched->lockout_message(), "Too many attempts. Try again in 20s.");
  // The lockout's text clears when it ends.
  enter(*relaunched, "1111");
  clock.advance(20);
  relaunched->refresh_lockout();
  EXPECT_EQ(relaunched->lockout_remaining(), 0);
  EXPECT_EQ(relaunched->lockout_message(), "");
  enter(*relaunched, "0000");
  EXPECT_EQ(relaunched->pin_error(), "Too many attempts. Try again in 30s.") << "the sixth failure";
}

TEST_F(LockFixture, TheRightPinResetsTheCountAndUnlocksAfterTheAnimation) {
  set_pin("4821");
  keychain.items.insert(pin_item::failed_attempts, "3");
  auto lock = launch();
  enter(*lock, "4821");
  EXPECT_TRUE(lock->unlocking());
  EXPECT_FALSE(lock->is_unlocked());
  EXPECT_EQ(keychain.items.value(pin_item::failed_attempts), "0");
  EXPECT_EQ(keychain.items.value(pin_item::lockout_until).toDouble(), 0);
  EXPECT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }, 3000));
  EXPECT_FALSE(lock->shows_lock_screen());
}

TEST_F(LockFixture, ALegacyHashOpensTheLockAndIsReplacedByAStrongerOne) {
  keychain.items.insert(pin_item::hash, kLegacy1234);
  auto lock = launch();
  EXPECT_TRUE(lock->shows_lock_screen()) << "an item without the marker still locks";
  enter(*lock, "1234");
  EXPECT_TRUE(lock->unlocking());
  ASSERT_TRUE(test::wait_until([&] { return keychain.items.value(pin_item::hash).startsWith("$argon2id$"); }));
  EXPECT_EQ(db->auth_verify_pin("1234", keychain.items.value(pin_item::hash).toStdString()), true);
}

TEST_F(LockFixture, SettingAPinWritesTheHashAndTheMarker) {
  auto lock = launch();
  QSignalSpy answered(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  lock->savePin("2580");
  ASSERT_TRUE(test::wait_until([&] { return answered.count() == 1; }));
  EXPECT_EQ(answered.at(0).at(0).toString(), "");
  EXPECT_TRUE(lock->pin_configured());
  EXPECT_TRUE(settings->value(kPinConfiguredKey).toBool());
  const QByteArray stored = keychain.items.value(pin_item::hash);
  EXPECT_TRUE(stored.startsWith("$argon2id$"));
  EXPECT_EQ(db->auth_verify_pin("2580", stored.toStdString()), true);
  EXPECT_TRUE(lock->is_unlocked()) << "no re-lock in the run";
}

TEST_F(LockFixture, WithoutAKeychainSettingAPinSaysSoAndStoresNothing) {
  keychain.available = false;
  auto lock = launch();
  QSignalSpy answered(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  lock->savePin("2580");
  ASSERT_TRUE(test::wait_until([&] { return answered.count() == 1; }));
  EXPECT_TRUE(answered.at(0).at(0).toString().startsWith("Failed to save PIN: no keychain could store it"));
  EXPECT_FALSE(lock->pin_configured());
  EXPECT_FALSE(settings->contains(kPinConfiguredKey));
}

TEST_F(LockFixture, CancellingAbandonsAHashNotYetStored) {
  auto lock = launch();
  QSignalSpy answered(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  lock->savePin("2580");
  lock->cancelSave();
  ASSERT_TRUE(test::wait_until([&] { return !lock->busy(); }));
  test::process_events();
  EXPECT_EQ(answered.count(), 0);
  EXPECT_FALSE(keychain.items.contains(pin_item::hash));
  EXPECT_FALSE(lock->pin_configured());
}

TEST_F(LockFixture, ChangingThePinNeedsTheCurrentOneAndCountsFailures) {
  set_pin("4821");
  keychain.items.insert(pin_item::failed_attempts, "4");
  auto lock = launch();
  QSignalSpy saved(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  QSignalSpy checked(lock.get(), &LockScreenViewModel::pinCheckAnswered);

  lock->savePin("1111");
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(saved.at(0).at(0).toString(), "Failed to save PIN: enter the current PIN first");

  lock->checkPin("0000");
  ASSERT_TRUE(test::wait_until([&] { return checked.count() == 1; }));
  EXPECT_FALSE(checked.at(0).at(0).toBool());
  EXPECT_EQ(checked.at(0).at(1).toString(), "Too many attempts. Try again in 30s.") << "the lock's fifth failure";
  clock.advance(30);
  lock->refresh_lockout();

  lock->checkPin("4821");
  ASSERT_TRUE(test::wait_until([&] { return checked.count() == 2; }));
  EXPECT_TRUE(checked.at(1).at(0).toBool());
  lock->savePin("1111");
  ASSERT_TRUE(test::wait_until([&] { return saved.count() == 2; }));
  EXPECT_EQ(saved.at(1).at(0).toString(), "");
  EXPECT_EQ(db->auth_verify_pin("1111", keychain.items.value(pin_item::hash).toStdString()), true);
}

TEST_F(LockFixture, RemovingThePinNeedsTheCurrentOne) {
  set_pin("4821");
  settings->setValue(kBiometricEnabledKey, true);
  auto lock = launch();
  QSignalSpy removed(lock.get(), &LockScreenViewModel::pinRemoveAnswered);

  lock->removePin("0000");
  ASSERT_TRUE(test::wait_until([&] { return removed.count() == 1; }));
  EXPECT_EQ(removed.at(0).at(0).toString(), kIncorrect);
  test::process_events();
  EXPECT_EQ(keychain.items.value(pin_item::failed_attempts), "1");
  EXPECT_TRUE(keychain.items.contains(pin_item::hash));

  lock->removePin("4821");
  ASSERT_TRUE(test::wait_until([&] { return removed.count() == 2; }));
  EXPECT_EQ(removed.at(1).at(0).toString(), "");
  test::process_events();
  EXPECT_FALSE(keychain.items.contains(pin_item::hash));
  EXPECT_FALSE(keychain.items.contains(pin_item::failed_attempts));
  EXPECT_FALSE(settings->contains(kPinConfiguredKey));
  EXPECT_FALSE(settings->value(kBiometricEnabledKey).toBool());
  EXPECT_FALSE(lock->pin_configured());
}

}  // namespace
}  // namespace travik::app
