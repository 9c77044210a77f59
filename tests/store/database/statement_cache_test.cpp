// The connection's statement cache: a reused statement starts clean, hands
// the connection back free, never serves two users at once, stays bounded
// and is finalized with the database.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "core/store/sqlite.h"
#include "tests/support/temp_dir.h"

namespace travik::store {
namespace {

class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.file("travik.db"), system_clock()->utc_now());
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    db_.emplace(std::move(*opened));
    cache_.emplace(db_->connection().handle());
    exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE)");
    exec("INSERT INTO t (id, name) VALUES (1, 'one'), (2, 'two')");
  }

  void TearDown() override { cache_.reset(); }  // statements go before the connection

  // A connection whose cache the test can inspect.
  Connection conn() { return Connection(db_->connection().handle(), &*cache_); }

  bool any_statement_busy() {
    sqlite3* handle = db_->connection().handle();
    for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st)) {
      if (sqlite3_stmt_busy(st)) return true;
    }
    return false;
  }

  void exec(const std::string& sql) {
    auto status = db_->connection().execute_batch(sql);
    ASSERT_TRUE(status.has_value()) << status.error().display();
  }

  travik::testing::TempDir dir_;
  std::optional<Database> db_;
  std::optional<StatementCache> cache_;
};

std::optional<std::string> second_column(Statement& st) {
  auto row = st.first<std::optional<std::string>>([](Row& r) { return r.optional_text(1); });
  return row && *row ? **row : std::optional<std::string>{"<no row>"};
}

TEST_F(StatementCacheTest, AReusedStatementKeepsNoBindingOfItsLastUse) {
  constexpr std::string_view sql = "SELECT ?1, ?2";
  {
    auto st = conn().prepare_cached(sql);
    ASSERT_TRUE(st.has_value());
    st->bind(1, "a").bind(2, "b");
    EXPECT_EQ(second_column(*st), "b");
  }
  ASSERT_EQ(cache_->idle_count(), 1u);
  auto again = conn().prepare_cached(sql);
  ASSERT_TRUE(again.has_value());
  again->bind(1, "a");  // ?2 left unbound reads as NULL, not as "b"
  EXPECT_EQ(second_column(*again), std::nullopt);
}

TEST_F(StatementCacheTest, HandingAStatementBackEndsItsWorkOnTheConnection) {
  struct Case {
    const char* name;
    std::string_view sql;
    bool step_succeeds;
  };
  // A read stopped after its first row would keep the table locked; a failed
  // write must not leave its error behind for the next use.
  const Case cases[] = {
      {"read stopped early", "SELECT id, name FROM t ORDER BY id", true},
      {"failed write", "INSERT INTO t (id, name) VALUES (3, 'one')", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto st = conn().prepare_cached(c.sql);
      ASSERT_TRUE(st.has_value());
      EXPECT_EQ(st->step().has_value(), c.step_succeeds);
    }
    EXPECT_FALSE(any_statement_busy());
  }
  EXPECT_EQ(cache_->idle_count(), 2u);
  exec("DELETE FROM t WHERE name = 'one'");
  {
    auto insert = conn().prepare_cached("INSERT INTO t (id, name) VALUES (3, 'one')");
    ASSERT_TRUE(insert.has_value());
    EXPECT_TRUE(insert->run().has_value());
  }
  exec("DROP TABLE t");  // nothing holds the table any more
}

TEST_F(StatementCacheTest, TwoUsesOfOneTextAtOnceGetTwoStatements) {
  constexpr std::string_view sql = "SELECT ?1, ?2";
  auto outer = conn().prepare_cached(sql);
  ASSERT_TRUE(outer.has_value());
  outer->bind(1, "x").bind(2, "outer");
  {
    auto inner = conn().prepare_cached(sql);
    ASSERT_TRUE(inner.has_value());
    inner->bind(1, "x").bind(2, "inner");
    EXPECT_EQ(second_column(*inner), "inner");
  }
  EXPECT_EQ(second_column(*outer), "outer");
  outer = std::unexpected(TravikError::database("released"));
  EXPECT_EQ(cache_->idle_count(), 1u);  // one statement per text is kept
}

TEST_F(StatementCacheTest, KeepsAtMostItsCapacityOfTexts) {
  for (size_t i = 0; i < StatementCache::kCapacity + 10; ++i) {
    auto st = conn().prepare_cached("SELECT " + std::to_string(i));
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->scalar_int64().value_or(-1), static_cast<int64_t>(i));
  }
  EXPECT_EQ(cache_->idle_count(), StatementCache::kCapacity);
}

TEST_F(StatementCacheTest, ATextThatDoesNotCompileFailsWithSqliteTextAndIsNotKept) {
  auto st = conn().prepare_cached("SELECT missing FROM nowhere");
  ASSERT_FALSE(st.has_value());
  EXPECT_EQ(st.error().display(), "Database error: no such table: nowhere");
  EXPECT_EQ(cache_->idle_count(), 0u);
}

TEST(StatementCache, AConnectionWithoutACachePreparesAfresh) {
  travik::testing::TempDir dir;
  auto db = Database::open(dir.file("travik.db"), system_clock()->utc_now());
  ASSERT_TRUE(db.has_value());
  sqlite3* handle = db->connection().handle();
  auto statements = [handle] {
    int count = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st)) ++count;
    return count;
  };
  const int before = statements();
  Connection bare(handle);
  {
    auto st = bare.prepare_cached("SELECT 7");
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->scalar_int64().value_or(-1), 7);
  }
  EXPECT_EQ(statements(), before);  // finalized, not kept anywhere
}

// A statement left unfinalized would keep the connection open as a zombie:
// the last close would not checkpoint and remove the write-ahead log.
TEST(StatementCache, ClosingTheDatabaseFinalizesItsCachedStatements) {
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = Database::open(path, system_clock()->utc_now());
    ASSERT_TRUE(db.has_value());
    Connection conn = db->connection();
    ASSERT_TRUE(conn.execute_batch("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'One')"));
    auto read = conn.prepare_cached("SELECT name FROM decks WHERE id = ?1");
    ASSERT_TRUE(read.has_value());
    read->bind(1, "d1");
    EXPECT_EQ(read->scalar_optional_text().value_or(std::nullopt), "One");
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  }
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

}  // namespace
}  // namespace travik::store
