/*
 * Checks what happens to a card's reviews when the card is deleted on an upgraded database. Three
 * cards with one review each are written at the version before step 42, the file is reopened with
 * all steps, and one card is noted as listed. Deleting all the cards then has to sort the reviews
 * by whether their card was pushed, listed or neither.
 */
#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store::testing {
namespace {

// Runs a query that yields one number. A failed read gives -1, which no row count can equal, so
// the caller's comparison fails too.
int64_t count(Connection conn, const std::string& sql) {
  auto st = conn.prepare(sql);
  EXPECT_TRUE(st.has_value());
  auto n = st->scalar_int64();
  EXPECT_TRUE(n.has_value());
  return n.value_or(-1);
}

// A database from before cards were noted at listing: a pushed card still
// sets its answers aside when deleted, a card never pushed nor listed takes
// them with it, and a card noted as listed sets them aside too.
TEST(ReviewsSetAsideStep, PushedAndListedCardsSetTheirAnswersAsideAndOthersDoNot) {
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = Database::open_with(path, migrations_before(42), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    ASSERT_TRUE(
        db->connection()
            .execute_batch(
                "INSERT INTO decks (id, user_id, name) VALUES ('D', 'u1', 'D');"
                "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at, last_pushed_at)"
                " VALUES ('pushed', 'D', 'q', 'a', '2030-01-01T00:00:00.000Z', '2030-01-01T00:00:00.000Z'),"
                "        ('listed', 'D', 'q', 'a', '2030-01-01T00:00:00.000Z', NULL),"
                "        ('never', 'D', 'q', 'a', '2030-01-01T00:00:00.000Z', NULL);"
                "INSERT INTO reviews (id, card_id, user_id, rating) VALUES"
                " ('r1', 'pushed', 'u1', 'good'), ('r2', 'listed', 'u1', 'good'), ('r3', 'never', 'u1', 'good');")
            .has_value());
  }
  auto db = Database::open(path, system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  Connection conn = db->connection();
  // The listing has to be written before the delete, since the delete is the moment that decides
  // whether the answers are kept.
  ASSERT_TRUE(conn.execute_batch("INSERT INTO cards_listed_for_push (card_id) VALUES ('listed');"
                                 "DELETE FROM cards;")
                  .has_value());
  EXPECT_EQ(count(conn, "SELECT count(*) FROM deleted_card_reviews WHERE card_id = 'pushed'"), 1);
  EXPECT_EQ(count(conn, "SELECT count(*) FROM deleted_card_reviews WHERE card_id = 'listed'"), 1);
  EXPECT_EQ(count(conn, "SELECT count(*) FROM deleted_card_reviews WHERE card_id = 'never'"), 0);
  // Deleting the card also removes its listing, so no note is left for a card that is gone.
  EXPECT_EQ(count(conn, "SELECT count(*) FROM cards_listed_for_push"), 0);
}

}  // namespace
}  // namespace travik::store::testing
