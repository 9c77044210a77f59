// Each card's answer count and time kept beside the review log: whatever
// writes the log, the totals say what counting the log would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_dir.h"

namespace travik::store {
namespace {

// "card answers timed total" per card with answers, in card order.
constexpr const char* kKeptTotals =
    "SELECT group_concat(line, '; ') FROM (SELECT card_id || ' ' || answers || ' ' || timed_answers || ' ' || "
    "answer_ms AS line FROM card_answer_totals WHERE answers > 0 ORDER BY card_id)";
constexpr const char* kCountedTotals =
    "SELECT group_concat(line, '; ') FROM (SELECT card_id || ' ' || COUNT(*) || ' ' || COUNT(duration_ms) || ' ' "
    "|| COALESCE(SUM(duration_ms), 0) AS line FROM reviews GROUP BY card_id ORDER BY card_id)";

std::string text_of(Connection conn, const char* sql) {
  auto st = conn.prepare(sql);
  EXPECT_TRUE(st.has_value()) << st.error().display();
  auto text = st->scalar_optional_text();
  EXPECT_TRUE(text.has_value()) << text.error().display();
  return text->value_or("(none)");
}

class AnswerTotalsTest : public travik::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(R"(
      INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'One'), ('d2', 'local', 'Two');
      INSERT INTO cards (id, deck_id, front_content, back_content) VALUES
        ('a', 'd1', 'f', 'b'), ('b', 'd1', 'f', 'b'), ('c', 'd2', 'f', 'b');
    )");
  }
};

TEST_F(AnswerTotalsTest, EveryWriteToTheReviewLogKeepsTheTotalsEqualToCountingIt) {
  struct Step {
    const char* what;
    const char* sql;
    const char* totals;
  };
  const Step steps[] = {
      {"answers, one untimed",
       "INSERT INTO reviews (id, card_id, rating, duration_ms) VALUES ('r1', 'a', 'good', 4000), "
       "('r2', 'a', 'again', NULL), ('r3', 'b', 'easy', 1500), ('r4', 'c', 'hard', 9000)",
       "a 2 1 4000; b 1 1 1500; c 1 1 9000"},
      {"an answer taken back", "DELETE FROM reviews WHERE id = 'r3'", "a 2 1 4000; c 1 1 9000"},
      {"a duration corrected", "UPDATE reviews SET duration_ms = 2500 WHERE id = 'r2'", "a 2 2 6500; c 1 1 9000"},
      {"an answer moved to another card", "UPDATE reviews SET card_id = 'b' WHERE id = 'r1'",
       "a 1 1 2500; b 1 1 4000; c 1 1 9000"},
      {"a card deleted with its answers", "DELETE FROM cards WHERE id = 'a'", "b 1 1 4000; c 1 1 9000"},
      {"a deck deleted with its cards", "DELETE FROM decks WHERE id = 'd2'", "b 1 1 4000"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    exec(step.sql);
    EXPECT_EQ(text_of(conn(), kKeptTotals), step.totals);
    EXPECT_EQ(text_of(conn(), kKeptTotals), text_of(conn(), kCountedTotals));
  }
  // A deleted card leaves no totals behind, to be found by a new card that
  // happens to take its id.
  EXPECT_EQ(text_of(conn(), "SELECT CAST(COUNT(*) AS TEXT) FROM card_answer_totals WHERE card_id IN ('a', 'c')"), "0");
}

// A file written before the totals existed gets them counted from its log
// once; a review whose card is gone (written with the keys off) is left out.
TEST(AnswerTotalsStep, AnExistingReviewLogIsCountedOnce) {
  const auto& all = embedded_migrations();
  const auto step = std::find_if(all.begin(), all.end(),
                                 [](const Migration& m) { return m.name == "card_figures_for_library_reads"; });
  ASSERT_NE(step, all.end());
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = Database::open_with(path, testing::migrations_before(step->version), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    ASSERT_TRUE(db->connection()
                    .execute_batch(R"sql(
          INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'One');
          INSERT INTO cards (id, deck_id, front_content, back_content) VALUES ('a', 'd1', 'f', 'b'), ('b', 'd1', 'f', 'b');
          INSERT INTO reviews (id, card_id, rating, duration_ms) VALUES
            ('r1', 'a', 'good', 1000), ('r2', 'a', 'good', 3000), ('r3', 'a', 'again', NULL), ('r4', 'b', 'easy', 0);
          PRAGMA foreign_keys = OFF;
          INSERT INTO reviews (id, card_id, rating, duration_ms) VALUES ('r5', 'gone', 'good', 7000);
          PRAGMA foreign_keys = ON;)sql")
                    .has_value());
  }
  {
    auto db = Database::open(path, system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    EXPECT_EQ(text_of(db->connection(), kKeptTotals), "a 3 2 4000; b 1 1 0");
  }
  // Opening again counts nothing twice.
  auto again = Database::open(path, system_clock()->utc_now());
  ASSERT_TRUE(again.has_value()) << again.error().display();
  EXPECT_EQ(text_of(again->connection(), kKeptTotals), "a 3 2 4000; b 1 1 0");
}

}  // namespace
}  // namespace travik::store
