// The step that rebuilds the full-text index from the text a reader sees and
// stamps local writes after the version they replace, on a database that
// was in use before it.
#include <gtest/gtest.h>

#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store::testing {
namespace {

constexpr int32_t kStep = 30;

std::vector<std::string> ids_matching(Connection conn, const std::string& match) {
  auto st = conn.prepare(
      "SELECT id FROM cards WHERE rowid IN (SELECT rowid FROM cards_fts WHERE cards_fts MATCH ?1)"
      " ORDER BY id");
  EXPECT_TRUE(st.has_value());
  st->bind(1, match);
  return st->collect<std::string>([](Row& row) { return row.text(0); }).value_or(std::vector<std::string>{});
}

TEST(ReadableSearchTextStep, CardsStoredBeforeItAreFoundByTheirTextAndNotByTheirMarkup) {
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = open_staged(path, migrations_before(kStep));
    ASSERT_TRUE(db.has_value());
    ASSERT_TRUE(db->connection()
                    .execute_batch(R"(
        INSERT INTO decks (id, user_id, name, updated_at, last_pushed_at)
          VALUES ('d1', 'u1', 'Deck', '2099-01-01T00:00:00.000Z', '2099-01-01T00:00:00.000Z');
        INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
          ('bold', 'd1', '<p><strong>bold</strong> text</p>', 'caf&eacute;'),
          ('plain', 'd1', 'strong coffee', 'p');)")
                    .has_value());
    ASSERT_EQ(ids_matching(db->connection(), "\"strong\""), (std::vector<std::string>{"bold", "plain"}));
  }
  auto db = open_staged(path, embedded_migrations());
  ASSERT_TRUE(db.has_value());
  Connection conn = db->connection();
  EXPECT_EQ(ids_matching(conn, "\"strong\""), std::vector<std::string>{"plain"});
  EXPECT_EQ(ids_matching(conn, "\"p\""), std::vector<std::string>{"plain"});
  EXPECT_EQ(ids_matching(conn, "\"bold\""), std::vector<std::string>{"bold"});
  EXPECT_EQ(ids_matching(conn, "\"cafe\""), std::vector<std::string>{"bold"});
  EXPECT_TRUE(conn.execute_batch("INSERT INTO cards_fts (cards_fts) VALUES ('integrity-check')").has_value());

  // The deck, stamped ahead of this clock, is renamed here: just after.
  ASSERT_TRUE(conn.execute_batch("UPDATE decks SET name = 'Renamed' WHERE id = 'd1'").has_value());
  auto st = conn.prepare("SELECT updated_at FROM decks WHERE id = 'd1'");
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(st->scalar_optional_text().value_or(std::nullopt), "2099-01-01T00:00:00.001Z");
}

}  // namespace
}  // namespace travik::store::testing
