// The connection to an untrusted collection: what it refuses to open and
// what it stops reading.
#include "core/packages/anki_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

// Supplies the tests with real SQLite files on disk. The temporary directory and the counter
// belong to one test instance, so databases made within a test get different paths and tests share
// none.
class AnkiDbTest : public ::testing::Test {
 protected:
  // Runs the SQL over an ordinary connection and closes it before handing back the path, so the
  // connection under test opens a finished file. Failing SQL is reported with SQLite's own message
  // but does not end the test, because a gtest ASSERT cannot be used in a function that returns a
  // value.
  std::string database(const std::string& sql) {
    std::string path = dir_.file("c" + std::to_string(counter_++) + ".db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // Freeing a null pointer does nothing here, so the success path needs no check.
    sqlite3_free(error);
    sqlite3_close(db);
    return path;
  }

  testing::TempDir dir_;
  int counter_ = 0;
};

struct SchemaCase {
  // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* sql;
  const char* refusal;  // nullptr: opens
};

class AnkiDbSchemaTest : public AnkiDbTest, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(AnkiDbSchemaTest, RefusesWhatComputesOnRead) {
  auto db = AnkiDb::open_untrusted(database(GetParam().sql));
  if (!GetParam().refusal) {
    EXPECT_TRUE(db.has_value()) << db.error().message();
    return;
  }
  // Must stop the test here: the lines below read the error, which exists only when the open
  // failed.
  ASSERT_FALSE(db.has_value());
  EXPECT_EQ(db.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(db.error().message(), std::string("Invalid .apkg file: the collection holds ") + GetParam().refusal);
}

// Refusal depends on the whole schema, not just the notes table: one row puts the computed column
// in a second table beside a plain notes table.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnkiDbSchemaTest,
    ::testing::Values(SchemaCase{"PlainTables", "CREATE TABLE notes(id integer primary key, flds text);", nullptr},
                      // Such a column can make a 1 KB file read back as gigabytes.
                      SchemaCase{"VirtualGeneratedColumn",
                                 "CREATE TABLE notes(id integer primary key, n int, "
                                 "flds text GENERATED ALWAYS AS (printf('%.*c', n, 'x')) VIRTUAL);",
                                 "a generated or hidden column"},
                      SchemaCase{
                          "StoredGeneratedColumn",
                          "CREATE TABLE notes(id integer primary key, flds text GENERATED ALWAYS AS ('a') STORED);",
                          "a generated or hidden column"},
                      SchemaCase{"GeneratedColumnInAnotherTable",
                                 "CREATE TABLE notes(id integer primary key, flds text);"
                                 "CREATE TABLE other(a int, b int AS (a * 2));",
                                 "a generated or hidden column"},
                      SchemaCase{"VirtualTable", "CREATE VIRTUAL TABLE notes USING fts5(flds);", "a virtual table"},
                      SchemaCase{"Trigger",
                                 "CREATE TABLE notes(id integer primary key, flds text);"
                                 "CREATE TRIGGER t AFTER INSERT ON notes BEGIN DELETE FROM notes; END;",
                                 "a trigger or a view"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 5000-character value is built by the fixture's connection, which lacks the 4096 limit, so
// the insert succeeds. Preparing the SELECT also succeeds, and the refusal comes from the step
// that reads the row.
TEST_F(AnkiDbTest, ValueLongerThanTheLimitIsNotRead) {
  auto db =
      AnkiDb::open_untrusted(database("CREATE TABLE t(v text); INSERT INTO t VALUES (printf('%.*c', 5000, 'x'));"),
                             AnkiDbLimits{.max_value_bytes = 4096});
  ASSERT_TRUE(db.has_value());
  AnkiStatement read(db->handle(), "SELECT v FROM t");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.step(), SQLITE_TOOBIG);
}

TEST_F(AnkiDbTest, StepBudgetStopsALongQuery) {
  std::string path = database("CREATE TABLE t(v int);");
  auto db = AnkiDb::open_untrusted(path, AnkiDbLimits{.max_steps = 1'000'000});
  ASSERT_TRUE(db.has_value());
  // The recursion has no end and count(*) gives no row before it ends, so only the step budget can
  // make this step return.
  AnkiStatement endless(db->handle(),
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
  ASSERT_TRUE(endless.ok());
  EXPECT_EQ(endless.step(), SQLITE_INTERRUPT);
  EXPECT_TRUE(db->budget_spent());

  // The same limit on a fresh connection lets a short count finish, so budget_spent follows the
  // work done and not the mere presence of a limit.
  auto roomy = AnkiDb::open_untrusted(path, AnkiDbLimits{.max_steps = 1'000'000});
  ASSERT_TRUE(roomy.has_value());
  AnkiStatement small(roomy->handle(), "SELECT count(*) FROM t");
  EXPECT_EQ(small.step(), SQLITE_ROW);
  EXPECT_FALSE(roomy->budget_spent());
}

}  // namespace
}  // namespace travik::packages
