// The session's places in the secret store: saving replaces, reading moves
// a legacy item into the data-protection namespace, removing clears every
// place.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>

#include "app/shell/account/session_store.h"
#include "tests/app/shell/account/in_memory_secret_store.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app::test {
namespace {

// The three places in the order a read tries them. The first two differ only in namespace; the
// third has the older service name as well.
const SecretKey kCurrent{kAccountSecretService, "s", SecretNamespace::data_protection};
const SecretKey kLegacyAccount{kAccountSecretService, "s", SecretNamespace::legacy};
const SecretKey kLegacyApp{kLegacyAccountSecretService, "s", SecretNamespace::legacy};

class SessionStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ensure_qt_application(); }

  // The store answers from a timer, so the event loop has to run until the callback has set
  // `found`. The callback writes to a local by reference, so this must not return earlier.
  KeychainRead read() {
    std::optional<KeychainRead> found;
    sessions.load("s", [&](KeychainRead r) { found = r; });
    while (!found) QCoreApplication::processEvents();
    return *found;
  }
  // Folds "missing" and "failed" into one empty answer; a test that must tell them apart calls
  // read().
  std::optional<QByteArray> load() {
    const KeychainRead found = read();
    if (found.status != KeychainRead::Status::found) return std::nullopt;
    return found.data;
  }
  // Returns the problem text, which is empty when the save succeeded.
  QString save(const QByteArray& value) {
    std::optional<QString> problem;
    sessions.save("s", value, [&](QString p) { problem = p; });
    while (!problem) QCoreApplication::processEvents();
    return *problem;
  }

  // Declared before `sessions`, which is built on the store and logs into the two lists, so they
  // exist before it and are destroyed after it.
  InMemorySecretStore store;
  QStringList log;
  QStringList contexts;  // of the lines in `log`
  SessionStore sessions{store, [this](const QString& line, const QString& context) {
                          log << line;
                          contexts << context;
                        }};
};

TEST_F(SessionStoreTest, SavingTwiceLeavesOneItemWithTheNewValue) {
  EXPECT_EQ(save("one"), "");
  // The store refuses to add over an existing item, so this succeeds only if the session store
  // removes "one" first.
  EXPECT_EQ(save("two"), "");
  EXPECT_EQ(store.items.size(), 1);
  EXPECT_EQ(store.items.value(InMemorySecretStore::key_of(kCurrent)), "two");
}

TEST_F(SessionStoreTest, AFailedSaveIsReportedAndNothingIsWritten) {
  store.writable = false;
  // The text in the brackets is the problem the store reported, passed on unchanged.
  EXPECT_EQ(save("one"), "Failed to store auth session (status no keychain service)");
  EXPECT_TRUE(store.items.isEmpty());
}

TEST_F(SessionStoreTest, ReadingFindsTheFirstPlaceAndMovesALegacyItem) {
  // A hit in the current place leaves legacy items alone, while a hit in a legacy place moves.
  // With "b" and "a" in the two legacy places, "b" ends up under kCurrent and "a" stays where it
  // was.
  struct Case {
    const char* name;
    QList<std::pair<SecretKey, QByteArray>> stored;
    std::optional<QByteArray> expected;
    QList<SecretKey> left;  // the places still holding an item afterwards
  };
  const QList<Case> cases = {
      {"nothing anywhere", {}, std::nullopt, {}},
      {"current place", {{kCurrent, "c"}, {kLegacyApp, "a"}}, "c", {kCurrent, kLegacyApp}},
      {"legacy app place", {{kLegacyApp, "a"}}, "a", {kCurrent}},
      // Both legacy places: only the first one found moves.
      {"both legacy places", {{kLegacyAccount, "b"}, {kLegacyApp, "a"}}, "b", {kCurrent, kLegacyApp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.items.clear();
    for (const auto& [key, value] : c.stored) store.items.insert(InMemorySecretStore::key_of(key), value);
    EXPECT_EQ(load(), c.expected);
    QList<InMemorySecretStore::Key> left;
    for (const SecretKey& key : c.left) left << InMemorySecretStore::key_of(key);
    // QMap gives its keys in ascending order, so the expected ones are sorted the same way before
    // comparing.
    std::sort(left.begin(), left.end());
    // Checked straight after load(), so the move has to be complete by the time the read answers.
    EXPECT_EQ(store.items.keys(), QList<InMemorySecretStore::Key>(left.begin(), left.end()))
        << "places left: " << store.items.size();
    if (c.expected) EXPECT_EQ(load(), c.expected) << "the second read serves the moved item";
  }
}

TEST_F(SessionStoreTest, AFailedMoveKeepsTheLegacyItemAndStillAnswers) {
  store.items.insert(InMemorySecretStore::key_of(kLegacyApp), "a");
  // Reading still works and only adding fails, so the item is found but can't be moved. The old
  // one may go only after the new one is written, or the session would be lost.
  store.writable = false;
  EXPECT_EQ(load(), QByteArray("a"));
  EXPECT_TRUE(store.items.contains(InMemorySecretStore::key_of(kLegacyApp)));
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[1].startsWith("Keychain session migration to data-protection keychain failed"))
      << log[1].toStdString();
  // The failed write of the move, then the move that kept the old item.
  EXPECT_EQ(contexts, (QStringList{"SessionStore::save", "SessionStore::migrate"}));
}

// A locked keychain holds a session we cannot see: that is a failure to
// report, never "no session".
TEST_F(SessionStoreTest, ALockedKeychainIsReportedNotTakenForNoSession) {
  // An item really is there, so answering "missing" would be wrong; the second half empties the
  // readable store to show when that answer is right.
  store.items.insert(InMemorySecretStore::key_of(kCurrent), "c");
  store.readable = false;
  const KeychainRead locked = read();
  EXPECT_EQ(locked.status, KeychainRead::Status::failed);
  EXPECT_FALSE(locked.problem.isEmpty());

  store.readable = true;
  store.items.clear();
  EXPECT_EQ(read().status, KeychainRead::Status::missing);
}

TEST_F(SessionStoreTest, RemovingClearsEveryPlace) {
  // Filling all three places shows that removal doesn't stop at the first one that holds an item.
  for (const SecretKey& key : {kCurrent, kLegacyAccount, kLegacyApp})
    store.items.insert(InMemorySecretStore::key_of(key), "x");
  bool done = false;
  sessions.remove("s", [&] { done = true; });
  while (!done) QCoreApplication::processEvents();
  EXPECT_TRUE(store.items.isEmpty());
}

}  // namespace
}  // namespace travik::app::test
