/*
 * Checks the star computed for each card: its recall at a fixed noon, how far it is forgotten, and
 * the card fields copied beside them. Cards are written through SQL, and the snapshot helper runs
 * the service for the user "local" and sorts the stars by card id, so tests can compare them by
 * position. The remaining cases cover which cards are left out, the effect of stored memory
 * parameters, and a user without cards.
 */
#include "core/store/services/sky_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/store/types/timestamp.h"
#include "tests/support/store_fixture.h"
#include "tests/support/test_instants.h"

namespace travik::store {
namespace {

using travik::testing::kOverviewTestNoon;
using travik::testing::StoreTest;

class SkyServiceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(R"sql(
      INSERT INTO decks (id, user_id, name, parent_id) VALUES
        ('parent', 'local', 'Parent', NULL), ('child', 'local', 'Child', 'parent'),
        ('foreign', 'someone-else', 'Theirs', NULL);
    )sql");
  }

  void add_card(const std::string& id, const std::string& deck, const std::string& state, double stability,
                const std::string& last_review, int suspended = 0, int buried = 0) const {
    // Difficulty 5.5 and 2 lapses are the same for every card, so the tests can check them as
    // constants. last_review is raw SQL: NULL, or a literal with its own quotes.
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, stability, difficulty, lapses,"
        " last_review, suspended, buried) VALUES ('" +
        id + "', '" + deck + "', 'f', 'b', '" + state + "', " + std::to_string(stability) + ", 5.5, 2, " + last_review +
        ", " + std::to_string(suspended) + ", " + std::to_string(buried) + ")");
  }

  std::vector<SkyStar> snapshot(const std::optional<std::string>& deck_id = std::nullopt) const {
    auto stars = SkyService(conn()).build_snapshot("local", deck_id, kOverviewTestNoon);
    EXPECT_TRUE(stars.has_value()) << stars.error().display();
    auto list = stars.value_or(std::vector<SkyStar>{});
    // The card id gives a fixed order, so no test depends on the order in which the service
    // returns the stars.
    std::sort(list.begin(), list.end(), [](const SkyStar& a, const SkyStar& b) { return a.card_id < b.card_id; });
    return list;
  }
};

TEST_F(SkyServiceTest, EachCardShinesByItsRecallNow) {
  struct Case {
    std::string id;
    std::string state;
    double stability;
    std::string last_review;
    double retrievability;
    double forgetting;
  };
  // Ids begin with a to h so that sorted stars line up with this table. The forgetting values fit
  // twice the lost recall, capped at 1: recall 0.9 gives 0.2, and below 0.5 gives 1. A new card
  // has recall 0 even with a stability and a review time. A time written with "+00:00" counts as
  // unreadable and gives 1.0, where ten elapsed days would give 0.9. A bare date is read, or
  // "h-long-ago" would also be at 1.0.
  const std::vector<Case> cases = {
      {"a-new", "new", 10, "'2026-08-08T12:00:00Z'", 0.0, 1.0},
      {"b-ten-days", "review", 10, "'2026-08-08T12:00:00.000Z'", 0.9, 0.2},
      {"c-just-now", "review", 10, "'2026-08-18 12:00:00'", 1.0, 0.0},
      {"d-in-future", "learning", 10, "'2026-08-19T00:00:00Z'", 1.0, 0.0},
      {"e-unreadable", "review", 10, "'2026-08-08T12:00:00+00:00'", 1.0, 0.0},
      {"f-never", "relearning", 10, "NULL", 1.0, 0.0},
      {"g-no-stability", "review", 0, "'2026-08-08T12:00:00Z'", 0.0, 1.0},
      {"h-long-ago", "review", 1, "'2016-08-18'", -1, 1.0},  // R below 0.5
  };
  for (const Case& c : cases) add_card(c.id, "parent", c.state, c.stability, c.last_review);

  auto stars = snapshot();
  ASSERT_EQ(stars.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const SkyStar& star = stars[i];
    EXPECT_EQ(star.card_id, cases[i].id);
    // A negative expectation marks the case where only an upper bound on recall is checked.
    if (cases[i].retrievability >= 0)
      EXPECT_NEAR(star.retrievability, cases[i].retrievability, 1e-9) << star.card_id;
    else
      EXPECT_LT(star.retrievability, 0.5) << star.card_id;
    EXPECT_NEAR(star.forgetting, cases[i].forgetting, 1e-9) << star.card_id;
    EXPECT_EQ(star.is_new, cases[i].state == "new");
    EXPECT_EQ(star.deck_id, "parent");
    EXPECT_DOUBLE_EQ(star.stability, cases[i].stability);
    EXPECT_DOUBLE_EQ(star.difficulty, 5.5);
    EXPECT_EQ(star.lapses, 2);
  }
}

TEST_F(SkyServiceTest, SuspendedBuriedForeignAndSubDeckCardsStayDark) {
  add_card("p1", "parent", "review", 5, "NULL");
  add_card("p-suspended", "parent", "review", 5, "NULL", 1, 0);
  add_card("p-buried", "parent", "new", 5, "NULL", 0, 1);
  add_card("c1", "child", "review", 5, "NULL");
  add_card("f1", "foreign", "review", 5, "NULL");

  auto ids = [](const std::vector<SkyStar>& stars) {
    std::vector<std::string> out;
    for (const SkyStar& star : stars) out.push_back(star.card_id);
    return out;
  };
  // Without a deck the snapshot spans all of the user's decks. With one it takes that deck alone,
  // so "c1" disappears for "parent".
  EXPECT_EQ(ids(snapshot()), (std::vector<std::string>{"c1", "p1"}));
  EXPECT_EQ(ids(snapshot("parent")), (std::vector<std::string>{"p1"}));
  EXPECT_EQ(ids(snapshot("foreign")), (std::vector<std::string>{}));
}

TEST_F(SkyServiceTest, UsesTheLearnersDecay) {
  // Twice the stability has to pass for the decay to show: after exactly 10 days the curve gives
  // 0.9 whatever the decay is.
  add_card("b", "parent", "review", 10, "'2026-07-29T12:00:00Z'");  // 20 days
  // Must be read before the preferences row is inserted, while the default decay still applies.
  double default_recall = snapshot()[0].retrievability;

  // An older 19-weight list reads as decay 0.5: a steeper curve.
  exec(
      "INSERT INTO user_preferences (user_id, fsrs_parameters) VALUES ('local',"
      " '[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,0.29,2.61,0.0,0.0]')");
  // With decay 0.5 recall after 20 days is about 0.825.
  double steep_recall = snapshot()[0].retrievability;
  EXPECT_LT(steep_recall, default_recall);
}

// SetUp has already created decks, so it is the lack of cards that yields an empty list, and it
// does so without an error.
TEST_F(SkyServiceTest, AUserWithoutCardsHasAnEmptySky) { EXPECT_TRUE(snapshot().empty()); }

}  // namespace
}  // namespace travik::store
