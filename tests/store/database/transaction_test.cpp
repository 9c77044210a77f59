// Write transactions with a second connection on the same file (a second
// copy of the program, or a backup reading it).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "tests/support/temp_dir.h"

namespace travik::store {
namespace {

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = Database::open(path(), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    ASSERT_TRUE(db->connection()
                    .execute_batch("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', '0')")
                    .has_value());
  }

  std::string path() const { return dir_.file("travik.db"); }

  static Database open_or_die(const std::string& path) {
    auto db = Database::open(path, system_clock()->utc_now());
    EXPECT_TRUE(db.has_value()) << db.error().display();
    return std::move(*db);
  }

  static Result<std::optional<std::string>> deck_name(Connection conn) {
    auto st = conn.prepare("SELECT name FROM decks WHERE id = 'd1'");
    if (!st) return fail(st.error());
    return st->scalar_optional_text();
  }

  static Status set_deck_name(Connection conn, const std::string& name) {
    auto st = conn.prepare("UPDATE decks SET name = ?1 WHERE id = 'd1'");
    if (!st) return fail(st.error());
    st->bind(1, name);
    return st->run();
  }

  travik::testing::TempDir dir_;
};

// The transaction reads, another connection writes, the transaction writes.
// Begun deferred, the transaction's snapshot would be stale by then and its
// write refused with "database is locked"; begun immediate, it holds the
// write lock from the start and the other writer is the one that waits.
TEST_F(TransactionTest, AWriteAfterAReadIsNotRefusedBecauseAnotherConnectionWrote) {
  Database mine = open_or_die(path());
  Database other = open_or_die(path());
  ASSERT_TRUE(other.connection().execute_batch("PRAGMA busy_timeout = 0;").has_value());  // refuse, don't wait

  auto tx = Transaction::begin(mine.connection());
  ASSERT_TRUE(tx.has_value()) << tx.error().display();
  auto read = deck_name(mine.connection());
  ASSERT_TRUE(read.has_value()) << read.error().display();
  EXPECT_EQ(*read, "0");

  auto meanwhile = set_deck_name(other.connection(), "other");
  ASSERT_FALSE(meanwhile.has_value());
  EXPECT_EQ(meanwhile.error(), TravikError::database("database is locked"));

  auto written = set_deck_name(mine.connection(), "mine");
  ASSERT_TRUE(written.has_value()) << written.error().display();
  auto committed = tx->commit();
  ASSERT_TRUE(committed.has_value()) << committed.error().display();

  EXPECT_EQ(deck_name(other.connection()).value_or(std::nullopt), "mine");
  EXPECT_TRUE(set_deck_name(other.connection(), "other").has_value());
}

// Two connections on two threads each add one to a counter in a transaction
// that reads it first. Every transaction waits its turn instead of failing,
// and no increment is lost.
TEST_F(TransactionTest, ConcurrentReadThenWriteTransactionsAllSucceedAndSerialise) {
  constexpr int kPerThread = 100;
  auto increment = [this](std::vector<std::string>& failures) {
    Database db = open_or_die(path());
    Connection conn = db.connection();
    for (int i = 0; i < kPerThread; ++i) {
      auto tx = Transaction::begin(conn);
      if (!tx) {
        failures.push_back(tx.error().display());
        continue;
      }
      auto name = deck_name(conn);
      Status done =
          name ? set_deck_name(conn, std::to_string(std::stoi(name->value_or("0")) + 1)) : Status(fail(name.error()));
      if (done) done = tx->commit();
      if (!done) failures.push_back(done.error().display());
    }
  };
  std::vector<std::string> first_failures, second_failures;
  std::thread first(increment, std::ref(first_failures));
  std::thread second(increment, std::ref(second_failures));
  first.join();
  second.join();

  EXPECT_TRUE(first_failures.empty()) << first_failures.size() << " failed, first: " << first_failures.front();
  EXPECT_TRUE(second_failures.empty()) << second_failures.size() << " failed, first: " << second_failures.front();
  Database check = open_or_die(path());
  EXPECT_EQ(deck_name(check.connection()).value_or(std::nullopt), std::to_string(2 * kPerThread));
}

}  // namespace
}  // namespace travik::store
