// Connection settings an import changes for its own length: they hold while
// it runs and the connection's own values come back afterwards, also when
// the import fails.
#include "core/packages/services/scoped_pragma.h"

#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

class ScopedPragmaTest : public testing::StoreTest {
 protected:
  std::int64_t setting(const char* name) {
    auto st = conn().prepare(std::string("PRAGMA ") + name);
    return st->scalar_int64().value_or(-999999);
  }
};

TEST_F(ScopedPragmaTest, HoldsWhileAliveAndRestoresAfterwards) {
  exec("PRAGMA cache_size = -3000; PRAGMA temp_store = 1");
  {
    auto cache = ScopedPragma::set(conn(), ScopedPragma::Name::CacheSize, -4096);
    auto temp = ScopedPragma::set(conn(), ScopedPragma::Name::TempStore, 2);
    ASSERT_TRUE(cache.has_value() && temp.has_value());
    EXPECT_EQ(setting("cache_size"), -4096);
    EXPECT_EQ(setting("temp_store"), 2);
    ScopedPragma moved = std::move(*cache);  // the moved-from value restores nothing
  }
  EXPECT_EQ(setting("cache_size"), -3000);
  EXPECT_EQ(setting("temp_store"), 1);
}

TEST_F(ScopedPragmaTest, TemporaryObjectsKeepTheirStorage) {
  // Changing where temporary data lives would drop this trigger.
  exec("CREATE TEMP TRIGGER keep BEFORE INSERT ON main.tags BEGIN SELECT 1; END");
  auto temp = ScopedPragma::set(conn(), ScopedPragma::Name::TempStore, 2);
  ASSERT_FALSE(temp.has_value());
  EXPECT_EQ(temp.error().message(), "The connection has temporary tables or triggers");
  auto st = conn().prepare("SELECT COUNT(*) FROM sqlite_temp_schema WHERE name = 'keep'");
  EXPECT_EQ(st->scalar_int64().value_or(0), 1);
}

TEST_F(ScopedPragmaTest, AnImportLeavesTheConnectionsSettingsAsTheyWere) {
  exec("PRAGMA cache_size = -3000; PRAGMA temp_store = 1");
  ParsedApkg fine;
  fine.collection.note_types[1700] = AnkiNoteType{"Basic", {{"Front", 0}, {"Back", 1}}, {}, {}, {}, 0};
  fine.collection.decks = {{1, "Default"}};
  fine.notes.push_back(AnkiNote{1, 1700,
                                "q\x1f"
                                "a",
                                ""});
  ASSERT_TRUE(
      ImportService(conn()).persist_apkg(std::move(fine), "u1", nullptr, system_clock()->utc_now()).has_value());
  EXPECT_EQ(setting("cache_size"), -3000);
  EXPECT_EQ(setting("temp_store"), 1);

  // A note type the store refuses fails the import at its first write.
  exec("CREATE TRIGGER refuse BEFORE INSERT ON note_types BEGIN SELECT RAISE(ABORT, 'no'); END");
  ParsedApkg refused;
  refused.collection.note_types[1700] = AnkiNoteType{"Basic", {{"Front", 0}}, {}, {}, {}, 0};
  EXPECT_FALSE(
      ImportService(conn()).persist_apkg(std::move(refused), "u1", nullptr, system_clock()->utc_now()).has_value());
  EXPECT_EQ(setting("cache_size"), -3000);
  EXPECT_EQ(setting("temp_store"), 1);
}

}  // namespace
}  // namespace travik::packages
