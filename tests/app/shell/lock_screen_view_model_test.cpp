// The app lock over an in-memory keychain and a real database: when it
// shows, how it counts failures and locks out, how it fails closed (also
// without its settings line or its keychain item), and how the settings
// screen sets, changes and removes the PIN through it.
#include "app/shell/lock_screen_view_model.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "tests/app/shell/fake_biometrics.h"
#include "tests/app/shell/fake_pin_keychain.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

// Drives a LockScreenViewModel through its calls and signals and judges it by its own state and by
// what it leaves in three stores: the keychain item with the PIN's hash, the database's app lock
// state and the settings file. LockFixture owns these stores and a manual clock, and launch()
// builds a model over them, so a second launch() on the same fixture stands for a restart.
// Hashing, keychain answers and database writes arrive later than the call that asks for them, so
// a wait has to stand between an act and its checks. BiometricLock adds a fake reader whose
// answers the test gives by hand.
constexpr const char* kIncorrect = "Incorrect PIN. Try again.";
// One text serves an unreachable keychain, a missing item and an item that holds no usable hash.
// It is expected both as the keychain problem and, after an attempt, as the PIN error.
constexpr const char* kUnreadable = "Travik can't read its PIN from the keychain.";
// "1234" under a legacy salted SHA-256 (salt bytes 00..0f).
constexpr const char* kLegacy1234 =
    "000102030405060708090a0b0c0d0e0f$bad0b4f7cae08eb7c1b5acc763a8ed25242e2c9173e81f3f624b1fa5303cf6ce";

// The model works on the fixture's keychain, settings and clock, and its callbacks capture the
// fixture, so a model must not outlive it. Tests keep their models in local variables, which are
// gone before the fixture's members are destroyed.
struct LockFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  test::FakePinKeychain keychain;
  test::ManualLockClock clock;
  std::unique_ptr<QSettings> settings;
  struct Logged {
    QString context;
    QString message;
  };
  std::vector<Logged> logged;  // errors
  std::vector<Logged> noted;   // notes

  void SetUp() override {
    test::ensure_qt_application();
    auto opened =
        facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    // Has to stop here on failure, since the next line dereferences the result.
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
  }
  // Read each time the model asks for the database, so a test can change it between two refreshes.
  // False hands the model a null pointer, while db itself stays open and stored() goes on working.
  bool database_open = true;

  // Writes the keychain item and the database state directly, past the model and without the
  // settings marker. It has to run before launch() for the model to find the PIN. The failures
  // preload the count: with 8, the next wrong PIN is the ninth.
  void set_pin(const char* pin, int failures = 0) {
    keychain.items.insert(pin_item::hash, QByteArray::fromStdString(db->auth_hash_pin(pin).value()));
    // The three values are whether a PIN is set, the failed attempts, and what is left of a
    // lockout in milliseconds: a 30 second lockout is stored as 30'000.
    ASSERT_TRUE(db->set_app_lock_state({true, failures, 0}).has_value());
  }
  facade::FfiAppLockState stored() { return db->get_app_lock_state().value(); }
  // Waits for the model's writes, which land off the main thread.
  bool stored_becomes(const facade::FfiAppLockState& state) {
    // Compares the whole state at once, so a right count beside a wrong lockout does not pass.
    return test::wait_until([&] { return stored() == state; });
  }
  // A model as at launch, once the keychain has answered.
  std::unique_ptr<LockScreenViewModel> launch() {
    auto lock = std::make_unique<LockScreenViewModel>(
        keychain, *settings, [this] { return database_open ? db : nullptr; }, clock,
        LockLog{.error =
                    [this](const QString& message, const QString& context) {
                      // The callback gets the message first, but Logged holds the context first,
                      // hence the swapped order.
                      logged.push_back({context, message});
                    },
                .note =
                    [this](const QString& message, const QString& context) {
                      noted.push_back({context, message});
                    }});
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. A model
    // that never finished its check is still returned, with the failure recorded.
    EXPECT_TRUE(test::wait_until([&] { return lock->pin_checked(); }));
    return lock;
  }
};

// Returns once the comparison is over, so callers can read pin_error() and unlocking() directly
// afterwards. The ASSERT leaves only this helper; the calling test runs on.
void enter(LockScreenViewModel& lock, const QString& pin) {
  lock.verify(pin);
  ASSERT_TRUE(test::wait_until([&] { return !lock.busy(); }));
  test::process_events();  // the counters' writes
}

TEST_F(LockFixture, WithoutAPinNothingIsLocked) {
  // No store tells of a PIN in either round, so an unreachable keychain is not by itself a reason
  // to lock.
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
    // A fresh fake brings back the service as well as an empty item list, so one case's damage
    // does not reach the next. The PIN has to be set after this, as the reset drops its hash.
    keychain = {};
    set_pin("4821");
    c.make(keychain);
    auto lock = launch();
    EXPECT_TRUE(lock->shows_lock_screen()) << c.name;
    EXPECT_EQ(lock->keychain_problem(), kUnreadable) << c.name;
    // The right PIN is used on purpose: without a readable hash even this must not open the lock,
    // and the entry has to say why.
    lock->verify("4821");
    test::process_events();
    EXPECT_FALSE(lock->unlocking()) << c.name;
    EXPECT_EQ(lock->pin_error(), kUnreadable) << c.name;
  }
  // Retry, once the keychain answers again.
  keychain = {};
  set_pin("4821");
  // Switching the service off leaves the item in the fake, so switching it on again is enough for
  // the same model to recover through a refresh, without a relaunch.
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
  // This is readable text, so the launch reports no problem and the damage only shows when a PIN
  // is compared with it. The attempt must not count as a failure, or a broken item would lead to a
  // lockout that no PIN could have avoided.
  keychain.items.insert(pin_item::hash, "0011$zz");
  auto lock = launch();
  ASSERT_TRUE(lock->keychain_problem().isEmpty());
  enter(*lock, "4821");
  EXPECT_EQ(lock->keychain_problem(), kUnreadable);
  EXPECT_FALSE(lock->unlocking());
  test::process_events();
  EXPECT_EQ(stored().failed_attempts, 0);
}

// What the lock does without showing is logged under the function that met
// it, so a lock that stays shut can be explained.
TEST_F(LockFixture, FailuresTheLockKeepsToItselfAreLoggedUnderTheirFunction) {
  constexpr const char* kLoadHash = "LockScreenViewModel::load_hash";
  struct Case {
    const char* name;
    std::function<void(LockFixture&)> arrange;      // before the launch
    std::function<void(LockScreenViewModel&)> act;  // after it
    // Contexts have to match exactly. Messages are compared by their beginning, so further detail
    // after it does not break the case.
    std::vector<Logged> expected;                   // contexts and the messages' beginnings
  };
  const Case cases[] = {
      {"keychain unreachable",
       [](LockFixture& f) {
         f.set_pin("4821");
         f.keychain.available = false;
       },
       [](LockScreenViewModel&) {},
       {{kLoadHash, "The PIN could not be read from the keychain (no keychain service)"}}},
      {"hash item missing",
       [](LockFixture& f) {
         f.set_pin("4821");
         f.keychain.items.remove(pin_item::hash);
       },
       [](LockScreenViewModel&) {},
       {{kLoadHash, "A PIN is set, but its keychain item is missing"}}},
      {"a hash that is no hash",
       [](LockFixture& f) {
         f.set_pin("4821");
         f.keychain.items.insert(pin_item::hash, "0011$zz");
       },
       [](LockScreenViewModel& lock) { enter(lock, "4821"); },
       {{"LockScreenViewModel::check", "The stored PIN hash cannot be checked"}}},
      {"no keychain to keep a new PIN",
       [](LockFixture& f) { f.keychain.available = false; },
       [](LockScreenViewModel& lock) {
         // The spy has to exist before savePin() is called, or an answer given at once would be
         // missed.
         QSignalSpy answered(&lock, &LockScreenViewModel::pinSaveAnswered);
         lock.savePin("2580");
         ASSERT_TRUE(test::wait_until([&] { return answered.count() == 1; }));
       },
       {{"LockScreenViewModel::savePin", "The PIN could not be stored in the keychain: no keychain service"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keychain = {};
    // The last case sets a new PIN without entering a current one, which the model refuses while a
    // PIN is set. The state left by the cases before it therefore has to be cleared, along with
    // their log.
    ASSERT_TRUE(db->set_app_lock_state({false, 0, 0}).has_value());
    logged.clear();
    c.arrange(*this);
    auto lock = launch();
    c.act(*lock);
    // Fatal, because the loop below indexes the expected entries by the size of the log. It also
    // catches an error logged twice or one nobody expected.
    ASSERT_EQ(logged.size(), c.expected.size());
    for (std::size_t i = 0; i < logged.size(); ++i) {
      EXPECT_EQ(logged[i].context, c.expected[i].context) << i;
      EXPECT_TRUE(logged[i].message.startsWith(c.expected[i].message)) << logged[i].message.toStdString();
    }
  }
}

// A computer without a keychain service, where no PIN is set, has nothing
// locked and nothing failed: a note says so once a run, however often the
// lock reads again (at launch, once the database is open, on a retry).
TEST_F(LockFixture, NoKeychainWithoutAPinIsNotedOnceARun) {
  keychain.available = false;
  // The launch reads with no database, and the loop then refreshes twice with it open. That makes
  // three reads against an unreachable keychain, of which one note may come.
  database_open = false;
  auto lock = launch();
  database_open = true;
  for (int refresh = 0; refresh < 2; ++refresh) {
    // Taken before the refresh, so that a read made during the call itself is counted too.
    const int reads = keychain.reads;
    lock->refreshPinConfigured();
    ASSERT_TRUE(test::wait_until([&] { return keychain.reads > reads; }));
    test::process_events();  // the keychain's answer
  }
  EXPECT_TRUE(lock->is_unlocked());
  // The streamed message is evaluated only when the check fails, which is when the log has a front
  // element to show.
  EXPECT_TRUE(logged.empty()) << logged.front().message.toStdString();
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].context, "LockScreenViewModel::load_hash");
  EXPECT_EQ(noted[0].message, "No keychain could be read (no keychain service); no app-lock PIN is set.");
}

// The lock's state lives with the data: losing the settings file, the
// keychain service or the hash item never opens it.
TEST_F(LockFixture, LosingTheSettingsOrTheKeychainDoesNotOpenTheLock) {
  struct Case {
    const char* name;
    std::function<void(LockFixture&)> lose;
  };
  const Case cases[] = {
      {"settings file deleted, keychain unreachable",
       [](LockFixture& f) {
         f.settings->clear();
         f.keychain.available = false;
       }},
      {"settings file deleted, hash item deleted",
       [](LockFixture& f) {
         f.settings->clear();
         f.keychain.items.remove(pin_item::hash);
       }},
  };
  for (const Case& c : cases) {
    // All three stores go back to knowing no PIN, so that savePin() below is accepted without a
    // check of a current one.
    keychain = {};
    settings->clear();
    ASSERT_TRUE(db->set_app_lock_state({}).has_value());
    {
      // Set up as the settings screen does.
      auto first = launch();
      QSignalSpy answered(first.get(), &LockScreenViewModel::pinSaveAnswered);
      first->savePin("4821");
      ASSERT_TRUE(test::wait_until([&] { return answered.count() == 1; })) << c.name;
      ASSERT_EQ(answered.at(0).at(0).toString(), "") << c.name;
      ASSERT_TRUE(stored_becomes({true, 0, 0})) << c.name;
    }
    c.lose(*this);
    auto lock = launch();
    EXPECT_TRUE(lock->shows_lock_screen()) << c.name;
    EXPECT_FALSE(lock->is_unlocked()) << c.name;
    EXPECT_EQ(lock->keychain_problem(), kUnreadable) << c.name << ": it says why";
  }
}

// An install whose settings say a PIN is set (as earlier versions kept it)
// stays locked, and from then on its database says so too.
TEST_F(LockFixture, AnEarlierInstallsMarkerKeepsItLockedAndMovesIntoTheDatabase) {
  // The item is inserted directly and not through set_pin(), which would also write the database
  // state. With the keychain then switched off, the settings marker is the only thing left to tell
  // of a PIN.
  keychain.items.insert(pin_item::hash, QByteArray::fromStdString(db->auth_hash_pin("4821").value()));
  settings->setValue(kPinConfiguredKey, true);
  keychain.available = false;
  {
    auto lock = launch();
    EXPECT_TRUE(lock->shows_lock_screen());
    ASSERT_TRUE(stored_becomes({true, 0, 0}));
  }
  // With the settings gone and the keychain still off, the second launch can know of the PIN only
  // from the database, which proves that the marker was moved there.
  settings->clear();
  auto lock = launch();
  EXPECT_TRUE(lock->shows_lock_screen());
}

// At launch the database is not open yet: with nothing else telling of a
// PIN the window opens, and closes again once the open database tells.
TEST_F(LockFixture, ALockKnownOnlyToTheDatabaseClosesOnceItOpens) {
  set_pin("4821");
  keychain.available = false;
  // The database holds the PIN's state but the model cannot reach it, the settings have no marker,
  // and the keychain does not answer. The launch therefore finds no sign of a PIN.
  database_open = false;
  auto lock = launch();
  EXPECT_TRUE(lock->is_unlocked());
  database_open = true;
  lock->refreshPinConfigured();
  ASSERT_TRUE(test::wait_until([&] { return !lock->is_unlocked(); }));
  EXPECT_TRUE(lock->shows_lock_screen());
  EXPECT_EQ(lock->keychain_problem(), kUnreadable);
}

// Each refresh reads the state again; an older one's answer, arriving after
// a newer one has started, is dropped with the steps it would go on with.
TEST_F(LockFixture, ANewerRefreshDropsTheAnswerOfAnOlderOne) {
  set_pin("4821");
  auto lock = launch();
  ASSERT_TRUE(lock->shows_lock_screen());
  lock->refreshPinConfigured();  // reads the database: a PIN is set
  // The PIN is gone, and the database cannot be read: the newer refresh
  // knows of no PIN and opens the lock.
  keychain.items.remove(pin_item::hash);
  // The stored state still says that a PIN is set, but the newer refresh gets a null database. No
  // events are processed between the two refreshes, so the older one's answer is still on its way
  // when the newer one starts.
  database_open = false;
  lock->refreshPinConfigured();
  ASSERT_TRUE(test::wait_until([&] { return !lock->busy(); }));
  test::process_events();  // the keychain's answers
  EXPECT_FALSE(lock->pin_configured());
  EXPECT_TRUE(lock->is_unlocked());
  // An older answer let through would bring back the PIN known from the database, whose keychain
  // item is now missing, and with it a problem text and a shut lock.
  EXPECT_TRUE(lock->keychain_problem().isEmpty());
}

TEST_F(LockFixture, WrongPinsLockOutAndTheLockoutOutlivesARelaunch) {
  set_pin("4821");
  auto lock = launch();
  // Four failures pass with the plain text and no lockout; the fifth starts one of 30 seconds.
  for (int failure = 1; failure <= 4; ++failure) {
    enter(*lock, "0000");
    EXPECT_EQ(lock->pin_error(), kIncorrect) << failure;
    EXPECT_EQ(lock->lockout_remaining(), 0);
  }
  enter(*lock, "0000");
  EXPECT_EQ(lock->pin_error(), "Too many attempts. Try again in 30s.");
  EXPECT_TRUE(stored_becomes({true, 5, 30'000}));

  // While locked out the right PIN is not even compared.
  clock.advance(10);
  // Called by hand so that the test need not wait for real seconds: 30 less the 10 just advanced
  // leaves 20, on the screen and, as 20'000, in the database.
  lock->refresh_lockout();
  enter(*lock, "4821");
  EXPECT_FALSE(lock->unlocking());
  EXPECT_EQ(lock->pin_error(), "Too many attempts. Try again in 20s.");

  ASSERT_TRUE(stored_becomes({true, 5, 20'000})) << "each second served is stored";
  // The model goes only after the 20 seconds are stored. Relaunched earlier, the next one could
  // still read 30.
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
  // Serving the lockout does not clear the count. One more wrong PIN locks again at once, where a
  // fresh count would first give the plain text.
  enter(*relaunched, "0000");
  EXPECT_EQ(relaunched->pin_error(), "Too many attempts. Try again in 30s.") << "the sixth failure";
}

// Time the application does not run, or a clock set forward (faketime
// +6m at launch), serves none of a lockout; only time it runs does.
TEST_F(LockFixture, ALockoutIsServedOnlyWhileTheApplicationRuns) {
  // Eight failures are preloaded, so a single wrong PIN reaches the ninth and its longer lockout
  // of 300 seconds.
  set_pin("4821", 8);
  {
    auto lock = launch();
    enter(*lock, "0000");
    EXPECT_EQ(lock->lockout_remaining(), 300) << "the ninth failure";
    ASSERT_TRUE(stored_becomes({true, 9, 300'000}));
  }
  // No model exists while these 360 seconds pass. They are more than the whole lockout, so if they
  // counted, nothing would be left of it after the launch.
  clock.advance(6 * 60);  // closed for six minutes
  auto lock = launch();
  EXPECT_EQ(lock->lockout_remaining(), 300);
  enter(*lock, "4821");
  EXPECT_FALSE(lock->unlocking()) << "still locked out";
  // Leaves half a second of the 300, which is shown as 1. Rounding up keeps the display from
  // reaching 0 while the entry is still shut.
  clock.advance(299.5);
  lock->refresh_lockout();
  EXPECT_EQ(lock->lockout_remaining(), 1);
  clock.advance(0.5);
  lock->refresh_lockout();
  EXPECT_EQ(lock->lockout_remaining(), 0);
  // The lockout has been served but the nine failures stay; it takes the right PIN to clear them.
  EXPECT_TRUE(stored_becomes({true, 9, 0}));
  enter(*lock, "4821");
  EXPECT_TRUE(lock->unlocking());
}

TEST_F(LockFixture, TheRightPinResetsTheCountAndUnlocksAfterTheAnimation) {
  set_pin("4821", 3);
  auto lock = launch();
  enter(*lock, "4821");
  // Opening has two stages: the right PIN starts unlocking(), and is_unlocked() follows only after
  // the animation. The count is already reset at the first stage.
  EXPECT_TRUE(lock->unlocking());
  EXPECT_FALSE(lock->is_unlocked());
  EXPECT_TRUE(stored_becomes({true, 0, 0}));
  EXPECT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }, 3000));
  EXPECT_FALSE(lock->shows_lock_screen());
}

TEST_F(LockFixture, ALegacyHashOpensTheLockAndIsReplacedByAStrongerOne) {
  // Only the keychain item is written, so neither the database nor the settings say that a PIN is
  // set.
  keychain.items.insert(pin_item::hash, kLegacy1234);
  auto lock = launch();
  EXPECT_TRUE(lock->shows_lock_screen()) << "an item without the marker still locks";
  enter(*lock, "1234");
  EXPECT_TRUE(lock->unlocking());
  // A new hash can only be made from the PIN itself, which is known when the right one has been
  // typed. The replacement follows the unlock, hence the wait, and must still accept the same PIN.
  ASSERT_TRUE(test::wait_until([&] { return keychain.items.value(pin_item::hash).startsWith("$argon2id$"); }));
  EXPECT_EQ(db->auth_verify_pin("1234", keychain.items.value(pin_item::hash).toStdString()), true);
}

TEST_F(LockFixture, SettingAPinWritesTheHashAndTheDatabasesState) {
  auto lock = launch();
  QSignalSpy answered(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  lock->savePin("2580");
  ASSERT_TRUE(test::wait_until([&] { return answered.count() == 1; }));
  // An empty text in the answer means that the PIN was saved; otherwise it holds the message to
  // show.
  EXPECT_EQ(answered.at(0).at(0).toString(), "");
  EXPECT_TRUE(lock->pin_configured());
  EXPECT_TRUE(stored_becomes({true, 0, 0}));
  const QByteArray hash = keychain.items.value(pin_item::hash);
  EXPECT_TRUE(hash.startsWith("$argon2id$"));
  EXPECT_EQ(db->auth_verify_pin("2580", hash.toStdString()), true);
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
  // Gives a stray write time to land, since the check after it expects that nothing was stored.
  test::process_events();
  EXPECT_FALSE(stored().configured);
}

TEST_F(LockFixture, CancellingAbandonsAHashNotYetStored) {
  auto lock = launch();
  QSignalSpy answered(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  lock->savePin("2580");
  // No events run between the two calls, so the save cannot have been answered yet. A cancelled
  // save gives no answer to wait for, which is why the end of busy() is awaited instead.
  lock->cancelSave();
  ASSERT_TRUE(test::wait_until([&] { return !lock->busy(); }));
  test::process_events();
  EXPECT_EQ(answered.count(), 0);
  EXPECT_FALSE(keychain.items.contains(pin_item::hash));
  EXPECT_FALSE(lock->pin_configured());
}

TEST_F(LockFixture, ChangingThePinNeedsTheCurrentOneAndCountsFailures) {
  // Four failures are preloaded, so one wrong check from the settings screen reaches the fifth. It
  // shares its count with the lock screen, and so leads to the same lockout.
  set_pin("4821", 4);
  auto lock = launch();
  QSignalSpy saved(lock.get(), &LockScreenViewModel::pinSaveAnswered);
  QSignalSpy checked(lock.get(), &LockScreenViewModel::pinCheckAnswered);

  lock->savePin("1111");
  // No wait is needed here: without a passed check the save is refused during the call itself.
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(saved.at(0).at(0).toString(), "Failed to save PIN: enter the current PIN first");

  lock->checkPin("0000");
  ASSERT_TRUE(test::wait_until([&] { return checked.count() == 1; }));
  EXPECT_FALSE(checked.at(0).at(0).toBool());
  EXPECT_EQ(checked.at(0).at(1).toString(), "Too many attempts. Try again in 30s.") << "the lock's fifth failure";
  // The right PIN is not compared during a lockout, so the 30 seconds have to be served before the
  // next check can pass.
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
  // Switched on beforehand, so that the end of the test can show the removal turning it off.
  settings->setValue(kBiometricEnabledKey, true);
  auto lock = launch();
  QSignalSpy removed(lock.get(), &LockScreenViewModel::pinRemoveAnswered);

  lock->removePin("0000");
  ASSERT_TRUE(test::wait_until([&] { return removed.count() == 1; }));
  EXPECT_EQ(removed.at(0).at(0).toString(), kIncorrect);
  EXPECT_TRUE(stored_becomes({true, 1, 0}));
  EXPECT_TRUE(keychain.items.contains(pin_item::hash));

  lock->removePin("4821");
  ASSERT_TRUE(test::wait_until([&] { return removed.count() == 2; }));
  EXPECT_EQ(removed.at(1).at(0).toString(), "");
  // A removal clears the lock everywhere: the database state with its count of one, the keychain
  // item, the settings marker and the fingerprint switch.
  EXPECT_TRUE(stored_becomes({false, 0, 0}));
  EXPECT_FALSE(keychain.items.contains(pin_item::hash));
  EXPECT_FALSE(settings->contains(kPinConfiguredKey));
  EXPECT_FALSE(settings->value(kBiometricEnabledKey).toBool());
  EXPECT_FALSE(lock->pin_configured());
}

// ---- biometric unlock ----

struct BiometricLock : LockFixture {
  test::FakeBiometrics biometrics;
  // Goes through what a shown lock screen asks for: the reader is attached first, then its kind is
  // queried and a check requested. The wait ends when either a kind or a reason for having none is
  // known, so it also serves the cases without a usable reader. Its result is left to the callers'
  // own checks.
  std::unique_ptr<LockScreenViewModel> shown() {
    auto lock = launch();
    lock->use_biometrics(biometrics);
    lock->refreshBiometryType();
    lock->unlockWithBiometrics();
    test::wait_until(
        [&] { return lock->biometry_type() != "none" || !lock->biometric_unavailable_reason().isEmpty(); });
    return lock;
  }
};

TEST_F(BiometricLock, NoCheckUnlessSwitchedOnAndOffered) {
  struct Case {
    const char* name;
    bool switched_on;
    BiometryAvailability offered;
    bool keychain_readable;
    bool expect_check;
  };
  const Case cases[] = {
      {"on and offered", true, {BiometryKind::fingerprint, {}}, true, true},
      {"switched off", false, {BiometryKind::fingerprint, {}}, true, false},
      {"no finger enrolled", true, {BiometryKind::none, biometric_text::no_enrolled_finger}, true, false},
      {"the PIN cannot be read", true, {BiometryKind::fingerprint, {}}, false, false},
  };
  for (const Case& c : cases) {
    // An item kept from the case before would make the PIN readable in the last one, which needs
    // the database to say that a PIN is set while no hash can be found.
    keychain.items.clear();
    if (c.keychain_readable)
      set_pin("4821");
    else
      ASSERT_TRUE(db->set_app_lock_state({true, 0, 0}).has_value());
    settings->setValue(kBiometricEnabledKey, c.switched_on);
    biometrics.offered = c.offered;
    // The fake counts over its whole life, so each case starts from zero again.
    biometrics.evaluations = 0;
    auto lock = shown();
    // Lets a check that was asked for late be counted before the cases that expect none compare
    // with 0.
    test::process_events();
    EXPECT_EQ(biometrics.evaluations, c.expect_check ? 1 : 0) << c.name;
    EXPECT_EQ(lock->biometric_offered(), c.expect_check) << c.name;
    EXPECT_EQ(lock->biometric_unavailable_reason(), c.offered.unavailable_reason) << c.name;
    lock->cancelBiometrics();
  }
}

TEST_F(BiometricLock, AMatchOpensTheLockAsTheRightPinDoesAlsoDuringALockout) {
  set_pin("4821", 4);
  settings->setValue(kBiometricEnabledKey, true);
  auto lock = shown();
  // Ends the check that shown() started, so the match further down answers a new one, requested
  // when the lockout was already running.
  lock->cancelBiometrics();
  enter(*lock, "0000");
  ASSERT_GT(lock->lockout_remaining(), 0);
  ASSERT_TRUE(stored_becomes({true, 5, 30'000}));

  lock->unlockWithBiometrics();
  biometrics.answer(BiometricCheck::Outcome::matched);
  EXPECT_TRUE(lock->unlocking());
  EXPECT_EQ(lock->lockout_remaining(), 0);
  EXPECT_EQ(lock->pin_error(), "");
  // The match clears the five failures and the 30'000 milliseconds just as the right PIN would.
  EXPECT_TRUE(stored_becomes({true, 0, 0}));
  EXPECT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }, 3000));
}

TEST_F(BiometricLock, AFailedCheckShakesAndLeavesThePinWayOpen) {
  set_pin("4821");
  settings->setValue(kBiometricEnabledKey, true);
  auto lock = shown();
  ASSERT_TRUE(lock->biometric_checking());
  biometrics.answer(BiometricCheck::Outcome::not_matched);
  EXPECT_FALSE(lock->unlocking());
  EXPECT_FALSE(lock->biometric_checking());
  EXPECT_EQ(lock->pin_error(), "");
  // A counter, not a flag: the second failure below moves it from 1 to 2, so two failures in a row
  // remain two separate changes.
  EXPECT_EQ(lock->biometric_fail_trigger(), 1);
  EXPECT_TRUE(stored_becomes({true, 0, 0})) << "a finger is not a PIN failure";

  // A reader failure reads the same as a finger that does not match.
  lock->unlockWithBiometrics();
  biometrics.answer(BiometricCheck::Outcome::failed);
  EXPECT_EQ(lock->pin_error(), "");
  EXPECT_EQ(lock->biometric_fail_trigger(), 2);

  enter(*lock, "4821");
  EXPECT_TRUE(lock->unlocking());
}

TEST_F(BiometricLock, AMatchDoesNotOpenALockWhosePinCannotBeReadAnyMore) {
  set_pin("4821");
  settings->setValue(kBiometricEnabledKey, true);
  auto lock = shown();
  ASSERT_TRUE(lock->biometric_checking());
  // The keychain goes away after the check has begun. The match therefore has to be weighed
  // against the lock's state when the answer arrives, not when the reader was asked.
  keychain.available = false;
  lock->refreshPinConfigured();
  ASSERT_TRUE(test::wait_until([&] { return !lock->keychain_problem().isEmpty(); }));
  biometrics.answer(BiometricCheck::Outcome::matched);
  EXPECT_FALSE(lock->unlocking());
  EXPECT_EQ(lock->biometric_fail_trigger(), 1);
}

TEST_F(BiometricLock, ThePinEndsAWaitingCheck) {
  set_pin("4821");
  settings->setValue(kBiometricEnabledKey, true);
  auto lock = shown();
  ASSERT_TRUE(lock->biometric_checking());
  enter(*lock, "0000");
  EXPECT_EQ(biometrics.cancels, 1);
  EXPECT_FALSE(lock->biometric_checking());
  EXPECT_EQ(lock->pin_error(), kIncorrect);
  // The switch is read at each use: turned off, nothing is asked again.
  settings->setValue(kBiometricEnabledKey, false);
  settings->sync();
  lock->unlockWithBiometrics();
  // The one evaluation is that of shown(). The last request must not add a second, although the
  // model was never told that the switch had changed.
  EXPECT_EQ(biometrics.evaluations, 1);
}

}  // namespace
}  // namespace travik::app
