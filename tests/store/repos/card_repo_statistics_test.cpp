/*
 * Checks the repository reads behind the card statistics: the forecast, the sky, the count per
 * state and the figures for given ids. The first three run over the same mixed set of cards in a
 * small deck tree, so their different rules on subdecks, new cards and suspended or buried cards
 * can be compared. The figures test writes its own rows and holds the result against both a
 * hand-written order and SQLite's own sort.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/repos/card_repo.h"
#include "tests/store/repos/card_test_support.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using travik::testing::CardStoreTest;
using travik::testing::ids_of;
using travik::testing::sample_card;

// Decks of "local": top > mid > leaf, and a separate deck "side"; "foreign"
// belongs to another user.
class CardStatisticsTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("top");
    add_deck("mid", "local", "top");
    add_deck("leaf", "local", "mid");
    add_deck("side");
    add_deck("foreign", "cloud-user");
  }

  // Each card gets the same review figures, new ones included, so a card left out of a result is
  // left out for its state, flags or deck and not for a missing value.
  void add(const std::string& id, const std::string& deck, const std::string& state, int suspended = 0,
           int buried = 0) const {
    Card card = sample_card(id, deck);
    card.card_state = state;
    card.suspended = suspended;
    card.buried = buried;
    card.stability = 2.5;
    card.difficulty = 5.5;
    card.lapses = 3;
    card.last_review = "2026-08-10T00:00:00.000Z";
    add_card(card);
  }

  // A failed query is recorded and then gives an empty list, so it is the check here that tells a
  // failure from a deck without matching cards.
  std::vector<std::string> forecast_ids(std::optional<std::string> deck) const {
    auto rows = cards().find_for_forecast("local", deck);
    EXPECT_TRUE(rows.has_value()) << rows.error().display();
    std::vector<std::string> ids;
    for (const auto& row : rows.value_or(std::vector<ForecastCardRow>{})) ids.push_back(row.id);
    return ids;
  }

  std::vector<std::string> sky_ids(std::optional<std::string> deck) const {
    auto rows = cards().find_for_sky("local", deck);
    EXPECT_TRUE(rows.has_value()) << rows.error().display();
    std::vector<std::string> ids;
    for (const auto& row : rows.value_or(std::vector<SkyCardRow>{})) ids.push_back(row.id);
    return ids;
  }

  std::vector<CardStateCount> distribution(std::optional<std::string> deck) const {
    auto counts = cards().card_state_distribution("local", deck);
    EXPECT_TRUE(counts.has_value()) << counts.error().display();
    return counts.value_or(std::vector<CardStateCount>{});
  }

  // The order of the rows is part of the comparison, and a state without cards still needs its row
  // with 0.
  static std::vector<CardStateCount> counts(int64_t fresh, int64_t learning, int64_t review, int64_t relearning) {
    return {{"new", fresh}, {"learning", learning}, {"review", review}, {"relearning", relearning}};
  }

  void add_mixed_cards() const {
    add("top-review", "top", "review");
    add("mid-learning", "mid", "learning");
    add("leaf-relearning", "leaf", "relearning");
    add("leaf-new", "leaf", "new");
    add("leaf-suspended", "leaf", "review", 1, 0);
    add("leaf-buried", "leaf", "review", 0, 1);
    add("side-review", "side", "review");
    // With a capital R this matches none of the four counted states: forecast and sky still return
    // it, while the state counts leave it out.
    add("side-odd-state", "side", "Review");
    add("foreign-review", "foreign", "review");
  }
};

TEST_F(CardStatisticsTest, ForecastCoversStudiedActiveCardsOfTheDeckSubtree) {
  add_mixed_cards();

  // Decks below the named one count as well, so top reaches mid and leaf. The new, suspended and
  // buried cards of leaf are left out.
  EXPECT_THAT(forecast_ids("top"), UnorderedElementsAre("top-review", "mid-learning", "leaf-relearning"));
  EXPECT_THAT(forecast_ids("mid"), UnorderedElementsAre("mid-learning", "leaf-relearning"));
  EXPECT_THAT(forecast_ids(std::nullopt),
              UnorderedElementsAre("top-review", "mid-learning", "leaf-relearning", "side-review", "side-odd-state"));
  EXPECT_THAT(forecast_ids("no-such-deck"), IsEmpty());
  // This deck exists and holds a card but belongs to another user, so the answer is empty and not
  // an error.
  EXPECT_THAT(forecast_ids("foreign"), IsEmpty());

  auto rows = cards().find_for_forecast("local", std::string("leaf"));
  ASSERT_TRUE(rows.has_value());
  EXPECT_THAT(*rows, ElementsAre(ForecastCardRow{"leaf-relearning", 2.5, "2026-08-10T00:00:00.000Z"}));
}

TEST_F(CardStatisticsTest, SkyCoversEveryStateOfOneDeckWithoutSuspendedOrBuried) {
  add_mixed_cards();

  // Only the named deck is read here, without mid and leaf below it.
  EXPECT_THAT(sky_ids("top"), ElementsAre("top-review"));
  EXPECT_THAT(sky_ids("leaf"), UnorderedElementsAre("leaf-relearning", "leaf-new"));
  EXPECT_THAT(sky_ids(std::nullopt), UnorderedElementsAre("top-review", "mid-learning", "leaf-relearning", "leaf-new",
                                                          "side-review", "side-odd-state"));
  EXPECT_THAT(sky_ids("foreign"), IsEmpty());

  auto rows = cards().find_for_sky("local", std::string("mid"));
  ASSERT_TRUE(rows.has_value());
  EXPECT_THAT(*rows,
              ElementsAre(SkyCardRow{"mid-learning", "mid", 2.5, 5.5, 3, "learning", "2026-08-10T00:00:00.000Z"}));
}

TEST_F(CardStatisticsTest, StateDistributionIsAlwaysFourCountsInFixedOrder) {
  EXPECT_EQ(distribution(std::nullopt), counts(0, 0, 0, 0));

  add_mixed_cards();

  // Suspended and buried cards are counted here. The four reviews are top-review, leaf-suspended,
  // leaf-buried and side-review, so 7 of the 8 local cards appear.
  EXPECT_EQ(distribution(std::nullopt), counts(1, 1, 4, 1));
  EXPECT_EQ(distribution("top"), counts(1, 1, 3, 1));
  EXPECT_EQ(distribution("leaf"), counts(1, 0, 2, 1));
  EXPECT_EQ(distribution("no-such-deck"), counts(0, 0, 0, 0));
  EXPECT_EQ(distribution("foreign"), counts(0, 0, 0, 0));
}

TEST_F(CardStatisticsTest, StateDistributionFailsOnANullState) {
  add("c1", "top", "review");
  exec("UPDATE cards SET card_state = NULL WHERE id = 'c1'");

  // One null state fails the whole count; the card is not skipped.
  auto result = cards().card_state_distribution("local", std::nullopt);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), TravikError::Kind::Database);
  EXPECT_THAT(result.error().message(), ::testing::StartsWith("Invalid column type Null at index: 0"));
}

// The figures come by due day then rowid, as SQLite sorts them: no day
// first, then the day's bytes (a longer text after its prefix, a non-ASCII
// byte after every digit), ties in the order the cards were written.
TEST_F(CardStatisticsTest, FiguresByIdsComeByDueDayThenWritingOrderAsSqliteSortsThem) {
  struct Written {
    const char* id;
    const char* due_date;  // an SQL literal
    const char* deck;
    int interval;
  };
  const Written rows[] = {
      {"k", "'2026-03-02'", "top", 1},       {"b", "NULL", "side", 2},
      {"z", "'2026-03-01'", "leaf", 3},      {"a", "'2026-03-01'", "top", 4},
      {"m", "'2026-03-01T08:00'", "top", 5}, {"c", "NULL", "top", 6},
      {"é", "'2026-03-1'", "mid", 7},        {"x", "'2026-ü'", "top", 8},
      {"f", "'2026-01-01'", "foreign", 9},
  };
  // The due date is pasted in as it stands, so NULL stays a null while the dates bring their own
  // quotes. SQLite assigns rising rowids in the order of this loop, which the ties below depend
  // on.
  for (const Written& row : rows) {
    exec(std::string("INSERT INTO cards (id, deck_id, front_content, back_content, due_date, interval) VALUES ('") +
         row.id + "', '" + row.deck + "', 'front', 'back', " + row.due_date + ", " + std::to_string(row.interval) +
         ")");
  }
  // k is asked for twice and must come back once, missing has no row, and f lies in another user's
  // deck.
  const std::vector<std::string> asked = {"f", "x", "missing", "a", "k", "b", "é", "c", "m", "z", "k"};

  auto figures = cards().find_figures_by_ids("local", asked);
  ASSERT_TRUE(figures.has_value()) << figures.error().display();
  // b and c have no day; z and a share March 1 and keep writing order; m extends that same text; k
  // is March 2. For é, '2026-03-1' comes after '2026-03-02' because its ninth character is 1 and
  // not 0, and for x the bytes of ü are above the 0 that the others have there.
  EXPECT_THAT(ids_of(*figures), ElementsAre("b", "c", "z", "a", "m", "k", "é", "x"));

  // The same order as SQLite's own sort of the same rows.
  std::string listed;
  for (const std::string& id : asked) listed += (listed.empty() ? "'" : ", '") + id + "'";
  // The unary plus keeps SQLite from using an index on deck_id for that condition; it does not
  // change which rows match here.
  auto sorted = conn().prepare(
      "SELECT c.id, c.deck_id, c.interval, c.due_date FROM cards c"
      " WHERE +c.deck_id IN (SELECT id FROM decks WHERE user_id = 'local') AND c.id IN (" +
      listed + ") ORDER BY c.due_date ASC, c.rowid ASC");
  ASSERT_TRUE(sorted.has_value()) << sorted.error().display();
  // Only the four selected columns are filled in, so the loop below compares those fields and not
  // whole cards.
  auto expected = sorted->collect<Card>([](Row& row) {
    Card card;
    card.id = row.text(0);
    card.deck_id = row.text(1);
    card.interval = row.int32(2);
    card.due_date = row.optional_text(3);
    return card;
  });
  ASSERT_TRUE(expected.has_value()) << expected.error().display();
  ASSERT_EQ(figures->size(), expected->size());
  for (size_t i = 0; i < expected->size(); ++i) {
    SCOPED_TRACE((*expected)[i].id);
    EXPECT_EQ((*figures)[i].id, (*expected)[i].id);
    EXPECT_EQ((*figures)[i].deck_id, (*expected)[i].deck_id);
    EXPECT_EQ((*figures)[i].interval, (*expected)[i].interval);
    EXPECT_EQ((*figures)[i].due_date, (*expected)[i].due_date);
  }
}

}  // namespace
}  // namespace travik::store
