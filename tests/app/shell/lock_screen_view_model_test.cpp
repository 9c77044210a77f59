// The app lock: shown only while a PIN hash is stored, unlocked only by the
// PIN that hash was made from.
#include "app/shell/lock_screen_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

class FakePinStore : public PinHashStore {
 public:
  std::optional<QString> hash;
  std::optional<QString> read_pin_hash() const override { return hash; }
};

struct LockFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  FakePinStore store;

  void SetUp() override {
    test::ensure_qt_application();
    auto opened = facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    store.hash = QString::fromStdString(db->auth_hash_pin("4821").value());
  }
  std::unique_ptr<LockScreenViewModel> make() {
    return std::make_unique<LockScreenViewModel>(store, [this] { return db; });
  }
};

// Enters a PIN and waits for the worker's answer.
void attempt(LockScreenViewModel& lock, const QString& pin) {
  lock.unlock(pin);
  ASSERT_TRUE(test::wait_until([&] { return !lock.busy(); }));
}

TEST_F(LockFixture, WithoutAPinTheLockScreenNeverShows) {
  store.hash.reset();
  auto lock = make();
  EXPECT_FALSE(lock->pin_configured());
  EXPECT_FALSE(lock->is_unlocked());
  EXPECT_FALSE(lock->shows_lock_screen());
}

TEST_F(LockFixture, StartsLockedAndOpensOnlyForTheRightPin) {
  auto lock = make();
  EXPECT_TRUE(lock->shows_lock_screen());
  QSignalSpy shown(lock.get(), &LockScreenViewModel::showsLockScreenChanged);

  struct Attempt {
    QString pin;
    bool unlocks;
  };
  for (const Attempt& wrong : {Attempt{"0000", false}, Attempt{"", false}, Attempt{"48210", false}}) {
    attempt(*lock, wrong.pin);
    EXPECT_FALSE(lock->is_unlocked()) << wrong.pin.toStdString();
    EXPECT_FALSE(lock->message().isEmpty()) << wrong.pin.toStdString();
  }
  EXPECT_EQ(lock->message(), "Incorrect PIN");
  EXPECT_EQ(shown.count(), 0);

  attempt(*lock, "4821");
  EXPECT_TRUE(lock->is_unlocked());
  EXPECT_FALSE(lock->shows_lock_screen());
  EXPECT_EQ(lock->message(), "");
  EXPECT_EQ(shown.count(), 1);
}

TEST_F(LockFixture, AHashThatCannotBeReadKeepsTheLockClosed) {
  store.hash = "not-a-hash";
  auto lock = make();
  attempt(*lock, "4821");
  EXPECT_TRUE(lock->shows_lock_screen());
  EXPECT_FALSE(lock->message().isEmpty());
}

TEST_F(LockFixture, WithoutTheDatabaseThePinCannotBeChecked) {
  auto lock = std::make_unique<LockScreenViewModel>(store, [] { return std::shared_ptr<facade::TravikDatabase>(); });
  lock->unlock("4821");
  EXPECT_TRUE(lock->shows_lock_screen());
  EXPECT_EQ(lock->message(), "The PIN cannot be checked while the database is not available.");
}

// The hash is slow on purpose; the window keeps drawing while it runs, and a
// second attempt made meanwhile is not queued behind it.
TEST_F(LockFixture, ThePinIsCheckedOffTheMainThread) {
  auto lock = make();
  QSignalSpy busy(lock.get(), &AsyncViewModel::busyChanged);
  lock->unlock("4821");
  EXPECT_TRUE(lock->busy());
  EXPECT_FALSE(lock->is_unlocked());
  lock->unlock("0000");
  ASSERT_TRUE(test::wait_until([&] { return lock->is_unlocked(); }));
  EXPECT_FALSE(lock->busy());
  EXPECT_EQ(lock->message(), "");
  EXPECT_EQ(busy.count(), 2);
}

TEST_F(LockFixture, RemovingThePinLiftsTheLock) {
  auto lock = make();
  store.hash.reset();
  lock->refreshPinConfigured();
  EXPECT_FALSE(lock->shows_lock_screen());
}

// A store whose answer arrives later, as the keychain's does.
class SlowPinStore : public PinHashStore {
 public:
  std::optional<QString> hash;
  std::optional<QString> answered;
  std::vector<std::function<void()>> waiting;
  std::optional<QString> read_pin_hash() const override { return answered; }
  void reload(std::function<void()> loaded) override { waiting.push_back(std::move(loaded)); }
  void answer() {
    answered = hash;
    auto callbacks = std::move(waiting);
    waiting.clear();
    for (auto& callback : callbacks) callback();
  }
};

TEST_F(LockFixture, NothingCountsAsCheckedUntilTheStoreAnswers) {
  SlowPinStore slow;
  slow.hash = store.hash;
  auto lock = std::make_unique<LockScreenViewModel>(slow, [this] { return db; });
  EXPECT_FALSE(lock->pin_checked());
  EXPECT_FALSE(lock->pin_configured());
  QSignalSpy checked(lock.get(), &LockScreenViewModel::pinCheckedChanged);
  QSignalSpy shown(lock.get(), &LockScreenViewModel::showsLockScreenChanged);

  slow.answer();
  EXPECT_TRUE(lock->pin_checked());
  EXPECT_TRUE(lock->shows_lock_screen());
  EXPECT_EQ(checked.count(), 1);
  EXPECT_EQ(shown.count(), 1);

  // A later refresh changes nothing until its answer arrives.
  slow.hash.reset();
  lock->refreshPinConfigured();
  EXPECT_TRUE(lock->shows_lock_screen());
  slow.answer();
  EXPECT_FALSE(lock->shows_lock_screen());
  EXPECT_EQ(checked.count(), 1);
}

TEST_F(LockFixture, AnAnswerAfterTheModelIsGoneIsDropped) {
  SlowPinStore slow;
  slow.hash = store.hash;
  auto lock = std::make_unique<LockScreenViewModel>(slow, [this] { return db; });
  lock.reset();
  slow.answer();  // must not touch the destroyed model
  EXPECT_TRUE(slow.waiting.empty());
}

}  // namespace
}  // namespace travik::app
