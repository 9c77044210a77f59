// Opening a database file: connection settings, the migration history and
// the runner's behaviour on partial, divergent and failing histories.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "core/store/migration.h"
#include "core/store/types/timestamp.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store {
namespace {

using namespace travik::store::testing;

// Expected in front of errors that come from the history or from a step. A file that cannot be
// opened or written reports its cause without it.
constexpr std::string_view kMigrationFailed = "Migration failed: ";

// Searching backward from position 0 confines the match to the start of the text.
bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Each test gets a directory of its own with no database in it yet. The directory belongs to the
// fixture, so the file outlives each Database opened and closed within a test body.
class MigrationRunnerTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.file("travik.db"); }

  int64_t count_decks(Connection conn) {
    auto st = conn.prepare("SELECT COUNT(*) FROM decks");
    return st->scalar_int64().value_or(-1);
  }

  travik::testing::TempDir dir_;
};

TEST(EmbeddedMigrations, AreTheReleasedStepsInAscendingOrder) {
  // Versions have to ascend but not to be consecutive: 8, 10, 18, 20 and 33 to 36 are not in use.
  // A step's number, name and checksum are stored in each file it has run on, so new steps go at
  // the end. Renaming or editing an old one would make existing files fail to open, as the
  // tampered histories further down show.
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {1, "initial_schema"},
      {2, "gamification_extensions"},
      {3, "ai_tables"},
      {4, "plugin_manifest"},
      {5, "streak_alert_dismissed"},
      {6, "phase40_add_on_data_and_raw_flds"},
      {7, "ai_cost_economics"},
      {9, "encryption_migration_state"},
      {11, "card_css"},
      {12, "mascot_personalization"},
      {13, "plugin_marketplace"},
      {14, "sync_tracking"},
      {15, "dashboard_perf"},
      {16, "deck_cards_page_perf"},
      {17, "card_search_fts"},
      {19, "remediation_proposals"},
      {21, "fade_forecast"},
      {22, "card_index"},
      {23, "cloze_extra_back_only"},
      {24, "cloze_without_deletion_is_basic"},
      {25, "canonical_sync_timestamps"},
      {26, "fsrs6_parameters"},
      {27, "ai_cost_tier"},
      {28, "flagged_cards_index"},
      {29, "note_type_kind"},
      {30, "forward_stamps_and_readable_search_text"},
      {31, "review_durations_by_card"},
      {32, "review_figures_by_day_and_card"},
      {37, "card_index_topic_by_card"},
      {38, "card_figures_for_library_reads"},
      {39, "reviews_of_deleted_cards"},
      {40, "local_rows_owner"},
      {41, "app_lock"},
      {42, "reviews_of_cards_deleted_mid_push"},
      {43, "plugin_stops"},
      {44, "review_indexes_within_wider_ones"},
      {45, "card_queue_index_within_dashboard_one"},
  };
  std::vector<std::pair<int32_t, std::string>> actual;
  for (const auto& migration : embedded_migrations()) {
    actual.emplace_back(migration.version, migration.name);
    // A step with no SQL would still have its version and name, and the comparison below would not
    // notice.
    EXPECT_FALSE(migration.sql.empty()) << migration.name;
  }
  EXPECT_EQ(actual, expected);
}

TEST(ParseMigrationIdentifier, ReadsVersionAndNameOrRefuses) {
  struct Case {
    const char* identifier;
    bool ok;
    int32_t version;
    const char* name;
  };
  // The first double underscore ends the version and a later one belongs to the name, so V7__a__b
  // is step 7 called a__b. The version must be a plain positive number: zero, a sign and a
  // trailing letter are refused, and so is 99999999999, which is beyond the 2147483647 an int32_t
  // can hold.
  const Case cases[] = {
      {"V1__initial_schema", true, 1, "initial_schema"},
      {"V26__fsrs6_parameters", true, 26, "fsrs6_parameters"},
      {"V6__phase40_add_on_data_and_raw_flds", true, 6, "phase40_add_on_data_and_raw_flds"},
      {"V7__a__b", true, 7, "a__b"},
      {"v1__initial_schema", false, 0, ""},
      {"V__initial_schema", false, 0, ""},
      {"V1_initial_schema", false, 0, ""},
      {"V1__", false, 0, ""},
      {"V0__zero", false, 0, ""},
      {"V1a__x", false, 0, ""},
      {"V-1__x", false, 0, ""},
      {"V99999999999__x", false, 0, ""},
  };
  for (const auto& c : cases) {
    int32_t version = 0;
    std::string name;
    bool ok = parse_migration_identifier(c.identifier, version, name);
    EXPECT_EQ(ok, c.ok) << c.identifier;
    // The outputs are compared only after a successful parse; nothing here relies on what they
    // hold after a refusal.
    if (c.ok && ok) {
      EXPECT_EQ(version, c.version) << c.identifier;
      EXPECT_EQ(name, c.name) << c.identifier;
    }
  }
}

TEST_F(MigrationRunnerTest, ANewFileGetsEveryStepInOrderWithItsHistoryRow) {
  ASSERT_FALSE(std::filesystem::exists(path()));
  auto db = Database::open(path(), system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  EXPECT_TRUE(std::filesystem::exists(path()));

  auto history = read_history(db->connection());
  const auto& migrations = embedded_migrations();
  // Has to stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(history.size(), migrations.size());
  for (size_t i = 0; i < history.size(); ++i) {
    EXPECT_EQ(history[i].version, migrations[i].version);
    EXPECT_EQ(history[i].name, migrations[i].name);
    // The stored checksum is what lets a later open notice that the text of an applied step has
    // changed.
    EXPECT_EQ(history[i].checksum, migration_checksum(migrations[i]));
    EXPECT_TRUE(parse_timestamp(history[i].applied_on).has_value()) << history[i].applied_on;
  }
}

TEST_F(MigrationRunnerTest, ReopeningAppliesNothing) {
  std::vector<HistoryRow> before;
  {
    auto db = Database::open(path(), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value());
    before = read_history(db->connection());
    // A row that step 25 would rewrite if it ran again.
    ASSERT_TRUE(db->connection()
                    .execute_batch("INSERT INTO decks (id, name, updated_at) VALUES ('d1', 'D', '2026-08-18 04:20:00')")
                    .has_value());
  }
  auto db = Database::open(path(), system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  // Whole rows are compared, applied_on included, so a step that ran and was recorded again would
  // show even under the same version and name.
  EXPECT_EQ(read_history(db->connection()), before);
  auto st = db->connection().prepare("SELECT updated_at FROM decks WHERE id = 'd1'");
  EXPECT_EQ(st->scalar_optional_text().value_or(std::nullopt), "2026-08-18 04:20:00");
}

TEST_F(MigrationRunnerTest, AHistoryLackingOnlyTheNewestStepsGetsExactlyThose) {
  std::vector<HistoryRow> staged;
  {
    auto db = open_staged(path(), migrations_up_to(23));
    ASSERT_TRUE(db);
    staged = read_history(db->connection());
    // Nineteen steps and not 23, because versions 8, 10, 18 and 20 do not exist. The comparison at
    // the end relies on this number to cut out the rows of the first open.
    ASSERT_EQ(staged.size(), 19u);
  }
  auto db = Database::open(path(), system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  auto history = read_history(db->connection());
  EXPECT_EQ(versions_of(history), versions_of(embedded_migrations()));
  // The rows written by the first open are untouched.
  EXPECT_EQ(std::vector<HistoryRow>(history.begin(), history.begin() + 19), staged);
}

TEST_F(MigrationRunnerTest, EachStepRecordsTheTimeItsOpenWasGiven) {
  // The last field is in nanoseconds: 789'000'000 is written as .789 and 1'000'000 as .001, so the
  // second time also shows that the leading zeros of the milliseconds are kept.
  const CivilDateTime staged_at{CivilDate{2001, 2, 3}, 4, 5, 6, 789'000'000};
  const CivilDateTime updated_at{CivilDate{2019, 12, 31}, 23, 59, 59, 1'000'000};
  const auto& migrations = embedded_migrations();
  ASSERT_GE(migrations.size(), 2u);
  { ASSERT_TRUE(Database::open_with(path(), migrations_before(migrations.back().version), staged_at).has_value()); }
  // The first open left out just the newest step, so this one has a single step to run. Only the
  // last history row may carry its time, and the loop below stops one short for that reason.
  auto db = Database::open(path(), updated_at);
  ASSERT_TRUE(db.has_value()) << db.error().display();

  auto history = read_history(db->connection());
  ASSERT_EQ(history.size(), migrations.size());
  for (size_t i = 0; i + 1 < history.size(); ++i) EXPECT_EQ(history[i].applied_on, "2001-02-03T04:05:06.789Z");
  EXPECT_EQ(history.back().applied_on, "2019-12-31T23:59:59.001Z");
}

// Each case tampers with the history of a file staged at version 21; the
// next open must refuse before applying anything.
TEST_F(MigrationRunnerTest, AHistoryThatDisagreesWithTheListStopsTheOpen) {
  struct Case {
    const char* label;
    const char* tamper;
  };
  // A version the list does not know is refused both in a gap (8) and beyond the end (99). A
  // missing step is normal at the end of the history, where it is simply still to run. With row 5
  // gone and rows up to 21 present, running step 5 now would put it after steps that are meant to
  // follow it.
  const Case cases[] = {
      {"unknown version in a gap",
       "INSERT INTO travik_schema_history VALUES (8, 'phantom', '2026-01-01T00:00:00Z', '1')"},
      {"unknown newest version",
       "INSERT INTO travik_schema_history VALUES (99, 'future', '2026-01-01T00:00:00Z', '1')"},
      {"renamed step", "UPDATE travik_schema_history SET name = 'renamed' WHERE version = 5"},
      {"edited step", "UPDATE travik_schema_history SET checksum = '12345' WHERE version = 5"},
      {"step missing below the newest", "DELETE FROM travik_schema_history WHERE version = 5"},
  };
  for (const auto& c : cases) {
    // A directory for each case, in place of the fixture's, keeps one case's tampering away from
    // the next.
    travik::testing::TempDir dir;
    std::string file = dir.file("travik.db");
    std::vector<HistoryRow> tampered;
    {
      auto db = open_staged(file, migrations_up_to(21));
      ASSERT_TRUE(db) << c.label;
      ASSERT_TRUE(db->connection().execute_batch(c.tamper).has_value()) << c.label;
      tampered = read_history(db->connection());
    }
    auto db = Database::open(file, system_clock()->utc_now());
    ASSERT_FALSE(db.has_value()) << c.label;
    EXPECT_EQ(db.error().kind(), TravikError::Kind::Database) << c.label;
    EXPECT_TRUE(starts_with(db.error().message(), kMigrationFailed)) << c.label << ": " << db.error().message();

    // The file is inspected through a raw connection, as Database::open has just refused it.
    RawFile check(file);
    EXPECT_EQ(read_history(check.connection()), tampered) << c.label;
    // Staging at 21 leaves the steps from 22 on pending. Had the open begun them before checking
    // the history, card_index would be there.
    EXPECT_FALSE(object_exists(check.connection(), "table", "card_index")) << c.label;
  }
}

TEST_F(MigrationRunnerTest, AFailingStepKeepsEarlierStepsAndTheNextOpenResumesThere) {
  // Two steps after the last released one.
  const std::size_t released = embedded_migrations().size();
  // Taken from the end of the list so that the test holds when steps are added. With 45 as the
  // newest, the extra steps are 46 and 47.
  const int32_t first_extra = embedded_migrations().back().version + 1;
  auto with_extra = [&](std::string_view first_sql) {
    // Plain auto makes a copy, so the extra steps never reach the shared list that the other tests
    // read.
    auto migrations = embedded_migrations();
    migrations.push_back(Migration{first_extra, "extra_one", first_sql});
    migrations.push_back(Migration{first_extra + 1, "extra_two", "CREATE TABLE extra_two (x TEXT);"});
    return migrations;
  };

  // The first statement succeeds and the second fails, so the step has a table to roll back.
  auto failed = Database::open_with(path(),
                                    with_extra("CREATE TABLE extra_one (x TEXT);"
                                               "INSERT INTO no_such_table VALUES (1);"),
                                    system_clock()->utc_now());
  ASSERT_FALSE(failed.has_value());
  const std::string& message = failed.error().message();
  EXPECT_TRUE(starts_with(message, kMigrationFailed)) << message;
  // The message has to name the step in its V<version>__<name> form as well as give SQLite's
  // reason, so that the failing step can be found.
  EXPECT_NE(message.find("V" + std::to_string(first_extra) + "__extra_one"), std::string::npos) << message;
  EXPECT_NE(message.find("no such table: no_such_table"), std::string::npos) << message;

  {
    RawFile check(path());
    // Every step of the same run before the failing one is committed; the
    // failing step's own work is rolled back and the later one never ran.
    EXPECT_EQ(versions_of(read_history(check.connection())), versions_of(embedded_migrations()));
    EXPECT_FALSE(object_exists(check.connection(), "table", "extra_one"));
    EXPECT_FALSE(object_exists(check.connection(), "table", "extra_two"));
  }

  // The step keeps its version and name but has different SQL this time. That is accepted because
  // the failed attempt left no history row, and so no checksum to disagree with; once a step is
  // recorded, the same change stops the open.
  auto resumed = Database::open_with(path(), with_extra("CREATE TABLE extra_one (x TEXT);"), system_clock()->utc_now());
  ASSERT_TRUE(resumed.has_value()) << resumed.error().display();
  auto history = read_history(resumed->connection());
  // The extra rows come right after the released ones, at the indexes released and released + 1,
  // so the size is settled before they are read.
  ASSERT_EQ(history.size(), released + 2);
  EXPECT_EQ(history[released].version, first_extra);
  EXPECT_EQ(history[released + 1].version, first_extra + 1);
  EXPECT_TRUE(object_exists(resumed->connection(), "table", "extra_one"));
  EXPECT_TRUE(object_exists(resumed->connection(), "table", "extra_two"));
}

TEST_F(MigrationRunnerTest, ConnectionSettingsApplyOnEveryOpen) {
  { ASSERT_TRUE(Database::open(path(), system_clock()->utc_now()).has_value()); }
  auto db = Database::open(path(), system_clock()->utc_now());  // the second open applies no step
  ASSERT_TRUE(db.has_value());
  // WAL mode is stored in the database file, while the settings in the table below belong to a
  // connection and are lost when it closes. They must therefore be set by each open, even one that
  // finds no step to run.
  auto journal = db->connection().prepare("PRAGMA journal_mode");
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(journal->scalar_optional_text().value_or(std::nullopt), "wal");
  struct Case {
    const char* pragma;
    int64_t expected;
  };
  const Case cases[] = {
      {"PRAGMA synchronous", 1},  // NORMAL
      {"PRAGMA busy_timeout", 5000}, {"PRAGMA wal_autocheckpoint", 1000},
      {"PRAGMA foreign_keys", 1},    {"PRAGMA cache_size", -65536},  // 64 MiB, in KiB
  };
  for (const auto& c : cases) {
    auto st = db->connection().prepare(c.pragma);
    ASSERT_TRUE(st.has_value()) << c.pragma;
    EXPECT_EQ(st->scalar_int64().value_or(-1), c.expected) << c.pragma;
  }
}

TEST_F(MigrationRunnerTest, AcceptsUriFileNames) {
  // The mode rwc lets SQLite create the file. If the name were not read as a URI, the whole string
  // would be taken for a file name and nothing would appear at path().
  auto db = Database::open("file:" + path() + "?mode=rwc", system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  EXPECT_TRUE(std::filesystem::exists(path()));
  EXPECT_EQ(read_history(db->connection()).size(), embedded_migrations().size());
}

TEST_F(MigrationRunnerTest, FilesThatCannotBeOpenedReportTheCause) {
  struct Case {
    std::string path;
    std::string message;
  };
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the file is opened.
  std::ofstream(dir_.file("text.db")) << std::string(4096, 'q');
  // The third name is built with an explicit length of 10, since the constructor would otherwise
  // stop at the zero byte. The letters of "trav" are at positions 0 to 3, so that byte is at 4. It
  // has to be reported, because a C string would end there and name another file.
  const Case cases[] = {
      {dir_.file("text.db"), "file is not a database"},
      {dir_.file("no-such-dir/travik.db"), "unable to open database file"},
      {std::string("trav\0ik.db", 10), "nul byte found in provided data at position: 4"},
  };
  for (const auto& c : cases) {
    auto db = Database::open(c.path, system_clock()->utc_now());
    ASSERT_FALSE(db.has_value()) << c.path;
    EXPECT_EQ(db.error().kind(), TravikError::Kind::Database);
    EXPECT_EQ(db.error().message(), c.message);
  }
}

std::string journal_mode(const std::string& file) {
  RawFile raw(file);
  auto st = raw.connection().prepare("PRAGMA journal_mode");
  return st ? st->scalar_optional_text().value_or(std::nullopt).value_or("<null>") : st.error().message();
}

// A newer program may keep its file in another journal mode; refusing the
// file must not switch it to ours on the way.
TEST_F(MigrationRunnerTest, AFileWrittenByANewerTravikIsRefusedUntouched) {
  { ASSERT_TRUE(open_staged(path(), embedded_migrations())); }
  const std::string future = std::to_string(embedded_migrations().back().version + 1);
  {
    RawFile raw(path());
    ASSERT_TRUE(raw.connection()
                    .execute_batch("PRAGMA journal_mode = DELETE;"
                                   "INSERT INTO travik_schema_history VALUES (" +
                                   future + ", 'from_the_future', '2027-01-01T00:00:00Z', '1');")
                    .has_value());
  }
  // SQLite cannot leave WAL while another connection has the file open, so make sure that the
  // switch took before the last check relies on it.
  ASSERT_EQ(journal_mode(path()), "delete");

  auto db = Database::open(path(), system_clock()->utc_now());
  ASSERT_FALSE(db.has_value());
  EXPECT_EQ(db.error().kind(), TravikError::Kind::Database);
  const std::string& message = db.error().message();
  EXPECT_TRUE(starts_with(message, kMigrationFailed)) << message;
  EXPECT_NE(message.find("newer version of Travik"), std::string::npos) << message;
  EXPECT_NE(message.find("schema version " + future), std::string::npos) << message;
  // Finding "wal" here would mean that the open had applied its settings before it looked at the
  // history.
  EXPECT_EQ(journal_mode(path()), "delete");
}

// What Database::open reports for `file`, opened by a user who may not write
// it. Root may write any file whatever its mode, so under root the open runs
// in a child process that has given root up.
std::string open_error_without_write_access(const std::string& file) {
  // Success is a text as well, so a file that opens against expectation shows up as "opened" in
  // the failed comparison.
  auto describe = [&file] {
    auto db = Database::open(file, system_clock()->utc_now());
    return db ? std::string("opened") : db.error().message();
  };
  if (::geteuid() != 0) return describe();
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  pid_t child = ::fork();
  // The child is a copy of the whole test process. It has to end in _exit, since returning from
  // here would make it carry on with the remaining tests and run the parent's exit handlers.
  if (child == 0) {
    ::close(pipe_fds[0]);
    constexpr uid_t kNobody = 65534;
    // The group goes first: once setuid has given root up, the process may no longer change its
    // group. The open is tried only if both calls succeed, as root would be able to write the file
    // and hide the refusal.
    std::string message = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 ? describe() : "still root";
    ssize_t written = ::write(pipe_fds[1], message.data(), message.size());
    ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string message;
  char buffer[512];
  // The loop ends at end of file, which comes only when no write end is open, so the parent has to
  // close its own copy first or wait here forever. Reading before waiting for the child also keeps
  // a long message from filling the pipe and blocking both processes.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
  ::close(pipe_fds[0]);
  // Waiting collects the child so that it does not linger as a zombie. The caller judges by the
  // text sent, not by the exit status.
  int status = 0;
  ::waitpid(child, &status, 0);
  return message;
}

// A file SQLite can only read opens without complaint and then fails every
// write; the open refuses it and says why.
TEST_F(MigrationRunnerTest, AFileThatCanOnlyBeReadIsRefusedAtOpen) {
  { ASSERT_TRUE(Database::open(path(), system_clock()->utc_now()).has_value()); }
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);  // others may reach and journal it
  // Nobody may write the file now, but the directory still allows it, so the refusal has to come
  // from the file's own mode.
  std::filesystem::permissions(path(), std::filesystem::perms(0444));
  const std::string expected =
      "The database file is read-only: " + path() + ". Travik needs to write to it; check the file's permissions.";

  EXPECT_EQ(open_error_without_write_access(path()), expected);

  // With write permission restored, only mode=ro in the URI is left to make the file read-only.
  // That binds root as well, so this open can run in the test process itself.
  std::filesystem::permissions(path(), std::filesystem::perms(0644));
  const std::string uri = "file:" + path() + "?mode=ro";
  auto db = Database::open(uri, system_clock()->utc_now());
  ASSERT_FALSE(db.has_value());
  // The message repeats the name as the caller gave it, here the whole URI and not the bare path.
  EXPECT_EQ(db.error(), TravikError::database("The database file is read-only: " + uri +
                                              ". Travik needs to write to it; check the file's permissions."));
}

}  // namespace
}  // namespace travik::store
