/*
 * Runs the three CardRepo queries that pick cards for study: due review cards, learning cards and
 * new cards. The fixture creates deck d1 with a sub-deck, tests write cards into them, and the
 * returned ids are compared, mostly in order, with a hand-written list. Day and instant are fixed
 * constants passed as arguments, so results don't depend on the wall clock. A derived fixture adds
 * six cards whose fade order and due-day order differ, which shows which ordering ran.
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
using travik::testing::CardStoreTest;
using travik::testing::ids_of;
using travik::testing::sample_card;

// kToday is the calendar day of kNow. Due days are compared with the first, fading and learning
// times with the second, so the two must be changed together, along with the dates below that are
// worked out from them.
constexpr std::string_view kToday = "2026-08-18";
constexpr std::string_view kNow = "2026-08-18T12:00:00.000Z";

class CardStudyTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    // The parent goes in first, because the store refuses a deck whose parent does not exist.
    add_deck("d1");
    add_deck("child", "local", "d1");
  }

  void add_review_card(const std::string& id, const std::string& due_date, double stability,
                       std::optional<std::string> last_review, const std::string& deck = "d1") const {
    // Starts from a plain card that is neither suspended nor buried and changes only what the due
    // query filters or sorts on.
    Card card = sample_card(id, deck);
    card.card_state = "review";
    card.due_date = due_date;
    card.stability = stability;
    card.last_review = std::move(last_review);
    add_card(card);
  }

  std::vector<std::string> due(int64_t limit, std::string_view order = "due_date") const {
    auto found = cards().find_due_cards("d1", kToday, limit, order, kNow);
    // A failed query is recorded here and then yields an empty list, so the test carries on
    // without reading a value that is not there.
    EXPECT_TRUE(found.has_value()) << found.error().display();
    return found ? ids_of(*found) : std::vector<std::string>{};
  }
};

// Fade keys at now: m1 and m2 2.0 (20/10 and 40/20 days), k 1.0, b 0 (no
// stability), n negative (reviewed after now), a none (never reviewed).
// Due days order them a, b, k, n, m1, m2 instead.
class CardFadeOrderTest : public CardStudyTest {
 protected:
  void SetUp() override {
    CardStudyTest::SetUp();
    // m2 goes in before m1 although they tie on both fade key and due day, so the expected m1, m2
    // has to come from the id and not from insertion order.
    add_review_card("m2", "2026-08-18", 20, "2026-07-09T12:00:00.000Z");
    add_review_card("m1", "2026-08-18", 10, "2026-07-29T12:00:00.000Z");
    add_review_card("k", "2026-08-12", 5, "2026-08-13T12:00:00.000Z");
    add_review_card("b", "2026-08-11", 0, "2026-08-01T12:00:00.000Z");
    // Reviewed two days after now with stability 5, so its key is -2/5 = -0.4: below b's 0, yet
    // still ahead of a, which has no key.
    add_review_card("n", "2026-08-13", 5, "2026-08-20T12:00:00.000Z");
    add_review_card("a", "2026-08-10", 4, std::nullopt);
  }
};

TEST_F(CardFadeOrderTest, OnlyTheExactWordFadeFirstOrdersByFading) {
  const std::vector<std::string> fade = {"m1", "m2", "k", "b", "n", "a"};
  const std::vector<std::string> by_due_day = {"a", "b", "k", "n", "m1", "m2"};
  struct Case {
    std::string review_order;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"fade_first", fade},        {"Fade_first", by_due_day}, {"fade_first ", by_due_day},
      {" fade_first", by_due_day}, {"due_date", by_due_day},   {"", by_due_day},
  };
  // A limit of -1 returns every match. Any word but the exact one falls back to due-day order
  // without an error; the quotes in the message make stray spaces visible.
  for (const auto& c : cases) EXPECT_EQ(due(-1, c.review_order), c.expected) << "'" << c.review_order << "'";
}

TEST_F(CardFadeOrderTest, LimitAppliesAfterTheOrdering) {
  // If the limit cut the due-day list before sorting, this would return k, b, a and lose m1 and
  // m2, the most faded cards.
  EXPECT_THAT(due(3, "fade_first"), ElementsAre("m1", "m2", "k"));
  EXPECT_THAT(due(3, "due_date"), ElementsAre("a", "b", "k"));
  EXPECT_THAT(due(0, "fade_first"), IsEmpty());
  EXPECT_EQ(due(-1).size(), 6u);
}

TEST_F(CardStudyTest, DueCardsAreReviewCardsOfThisDeckDueByToday) {
  add_review_card("due-today", "2026-08-18", 1, std::nullopt);
  add_review_card("overdue", "2026-08-01", 1, std::nullopt);
  add_review_card("tomorrow", "2026-08-19", 1, std::nullopt);
  add_review_card("sub-deck", "2026-08-01", 1, std::nullopt, "child");
  // Each row misses one condition of the due query. A suspended value of 2 excludes a card just as
  // 1 does, and 'Review' shows that the state is matched by case.
  exec(
      "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, suspended, buried)"
      " VALUES ('no-day', 'd1', 'f', 'b', 'review', NULL, 0, 0),"
      "        ('suspended', 'd1', 'f', 'b', 'review', '2026-08-01', 1, 0),"
      "        ('odd-suspend', 'd1', 'f', 'b', 'review', '2026-08-01', 2, 0),"
      "        ('buried', 'd1', 'f', 'b', 'review', '2026-08-01', 0, 1),"
      "        ('upper-case', 'd1', 'f', 'b', 'Review', '2026-08-01', 0, 0),"
      "        ('relearning', 'd1', 'f', 'b', 'relearning', '2026-08-01', 0, 0)");

  // Two of the ten cards remain. The overdue one comes first although it was inserted second, so
  // the list is sorted by due day.
  EXPECT_THAT(due(100), ElementsAre("overdue", "due-today"));
}

TEST_F(CardStudyTest, LearningCardsAreDueByTheInstantEarliestFirst) {
  struct Step {
    std::string id;
    std::string state;
    std::optional<std::string> due_timestamp;
  };
  // at-now falls on the same second as kNow and is returned, so the bound is inclusive, while one
  // second later is already too late. review-state has a past time but the wrong state.
  const Step steps[] = {
      {"at-now", "learning", "2026-08-18T12:00:00"},
      {"second-later", "learning", "2026-08-18T12:00:01"},
      {"relearning", "relearning", "2026-08-18T11:59:00"},
      {"yesterday", "learning", "2026-08-17T23:00:00"},
      {"no-time", "learning", std::nullopt},
      {"review-state", "review", "2026-08-17T23:00:00"},
  };
  for (const auto& step : steps) {
    Card card = sample_card(step.id, "d1");
    card.card_state = step.state;
    card.due_timestamp = step.due_timestamp;
    add_card(card);
  }
  Card buried = sample_card("buried", "d1");
  buried.card_state = "learning";
  buried.due_timestamp = "2026-08-17T23:00:00";
  buried.buried = 1;
  add_card(buried);

  auto found = cards().find_learning_cards("d1", kNow);
  ASSERT_TRUE(found.has_value()) << found.error().display();
  EXPECT_THAT(ids_of(*found), ElementsAre("yesterday", "relearning", "at-now"));
}

// A missing creation time sorts before an empty one, although "a-empty"
// comes first by id.
TEST_F(CardStudyTest, NewCardsComeOldestFirstWithMissingCreationTimeFirst) {
  struct Fresh {
    std::string id;
    std::optional<std::string> created_at;
  };
  // The two later cards share a creation time and are inserted in reverse id order, so a-later
  // before b-later shows that the id breaks ties.
  const Fresh rows[] = {
      {"b-later", "2026-08-02T00:00:00.000Z"},
      {"a-later", "2026-08-02T00:00:00.000Z"},
      {"earliest", "2026-07-01T00:00:00.000Z"},
      {"unknown", std::nullopt},
      {"a-empty", ""},
  };
  for (const auto& row : rows) {
    Card card = sample_card(row.id, "d1");
    card.created_at = row.created_at;
    add_card(card);
  }
  Card suspended = sample_card("suspended", "d1");
  suspended.suspended = 1;
  add_card(suspended);
  add_card(sample_card("sub-deck", "child"));

  auto all = cards().find_new_cards("d1", -1);
  ASSERT_TRUE(all.has_value()) << all.error().display();
  EXPECT_THAT(ids_of(*all), ElementsAre("unknown", "a-empty", "earliest", "a-later", "b-later"));

  // The limit counts from the sorted front, so cards with missing or empty creation times use up
  // places first.
  auto three = cards().find_new_cards("d1", 3);
  ASSERT_TRUE(three.has_value());
  EXPECT_THAT(ids_of(*three), ElementsAre("unknown", "a-empty", "earliest"));

  auto none = cards().find_new_cards("d1", 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_THAT(*none, IsEmpty());
}

TEST_F(CardStudyTest, ACardThatCannotBeReadFailsTheWholeList) {
  add_review_card("good", "2026-08-01", 1, std::nullopt);
  add_review_card("bad", "2026-08-02", 1, std::nullopt);
  // SQLite keeps 1.5 as a real even in an integer column, so the row is stored but its lapses
  // cannot be read as an integer.
  exec("UPDATE cards SET lapses = 1.5 WHERE id = 'bad'");

  auto found = cards().find_due_cards("d1", kToday, 10, "due_date", kNow);
  // The readable card sorts first, yet it is not returned: one bad row turns the whole result into
  // an error.
  ASSERT_FALSE(found.has_value());
  // The message holds the column's position in the selected row, so adding or moving a column
  // ahead of lapses changes this text.
  EXPECT_EQ(found.error(), TravikError::database("Invalid column type Real at index: 17, name: lapses"));
}

}  // namespace
}  // namespace travik::store
