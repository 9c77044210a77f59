// The study queue of one deck. `today` is the learner's local day while
// review stamps are UTC, so every test that counts reviews pins the zone
// (Los Angeles: 2026-03-10 local runs from 07:00 UTC to 07:00 UTC).
#include "core/store/services/review_queue_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/store/repos/preferences_repo.h"
#include "tests/support/store_fixture.h"
#include "tests/support/test_instants.h"
#include "tests/support/time_zone.h"

namespace travik::store {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using travik::testing::kReviewTestDay;
using travik::testing::ScopedTimeZone;
using travik::testing::StoreTest;

// When the queue is built: the evening of the learner's today, in UTC.
constexpr const char* kQueueBuiltAt = "2026-03-10T18:00:00.000Z";

// Keeps the order of the cards, because the order of the queue is what many of these tests
// compare.
std::vector<std::string> ids(const std::vector<Card>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.id);
  return out;
}

// Deck "d1" is the one being studied. "d2" belongs to the same user and serves for reviews done
// elsewhere, and "sub" lies below "d1" to show whether subdecks are drawn in.
class ReviewQueueTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    exec(
        "INSERT INTO decks (id, user_id, name, parent_id) VALUES ('d1', 'u1', 'One', NULL),"
        " ('d2', 'u1', 'Two', NULL), ('sub', 'u1', 'Sub', 'd1');");
  }

  // The local day and the UTC instant are passed separately: the day decides which review cards
  // are due, the instant which learning steps are. Both are fixed, so results do not move with the
  // clock. The Result is returned unchecked so that tests can also examine failures.
  Result<ReviewQueue> build(const std::string& deck = "d1") const {
    return ReviewQueueService(conn()).build_deck_queue(deck, "u1", kReviewTestDay, kQueueBuiltAt);
  }

  void add_review_card(const std::string& id, const std::string& due_date, double stability = 0.0,
                       const std::string& last_review = "NULL", const std::string& deck = "d1") const {
    // last_review is inserted as raw SQL so that NULL can be passed. A real time therefore needs
    // its own single quotes, while due_date is quoted here.
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, stability,"
        " last_review) VALUES ('" +
        id + "', '" + deck + "', 'f', 'b', 'review', '" + due_date + "', " + std::to_string(stability) + ", " +
        last_review + ")");
  }

  void add_learning_card(const std::string& id, const std::string& due_timestamp,
                         const std::string& state = "learning") const {
    exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_timestamp)"
        " VALUES ('" +
        id + "', 'd1', 'f', 'b', '" + state + "', '" + due_timestamp + "')");
  }

  // `count` new cards n00, n01, ... created in that order.
  void add_new_cards(int count) const {
    for (int i = 0; i < count; ++i) {
      // The padded number is both the id suffix and the seconds of created_at, so id order and
      // creation order agree. Counts must stay at 60 or below for the seconds to remain valid.
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      exec(
          "INSERT INTO cards (id, deck_id, front_content, back_content, card_state, created_at)"
          " VALUES ('n" +
          number + "', 'd1', 'f', 'b', 'new', '2026-01-01T00:00:" + number + "Z')");
    }
  }

  void add_reviews(int count, const std::string& reviewed_at, const std::string& card = "seen",
                   const std::string& user = "u1") {
    for (int i = 0; i < count; ++i) {
      // The counter runs on across calls, so several batches in one test get distinct review ids.
      // Only a review row is written; the card keeps its state and due date.
      exec("INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) VALUES ('r" +
           std::to_string(++next_review_) + "', '" + card + "', '" + user + "', 'good', '" + reviewed_at + "')");
    }
  }

  void save_limits(int32_t new_cards, int32_t max_reviews, const std::string& order = "fade_first") const {
    UserPreferences preferences = default_preferences("u1");
    preferences.new_cards_per_day = new_cards;
    preferences.max_reviews_per_day = max_reviews;
    preferences.review_order = order;
    // Writing again replaces the stored limits, which lets a loop call this once per case. A
    // failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(PrefsRepo(conn()).upsert(preferences));
  }

 private:
  int next_review_ = 0;
};

TEST_F(ReviewQueueTest, WithoutPreferencesTheDefaultLimitsApply) {
  ScopedTimeZone zone("America/Los_Angeles");
  // The recursion yields 205 cards, five more than the expected 200. Due date and stability are
  // the same for all of them, so only the last review, spread over 28 February days, and the id
  // can decide the order.
  exec(
      "WITH RECURSIVE seq(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM seq WHERE i < 204)"
      " INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, stability,"
      " last_review) SELECT printf('r%03d', i), 'd1', 'f', 'b', 'review', '2026-03-01', 10.0,"
      " printf('2026-02-%02d', 1 + i % 28) FROM seq;");
  add_new_cards(25);

  auto queue = build();
  ASSERT_TRUE(queue.has_value()) << queue.error().display();
  EXPECT_EQ(queue->due_cards.size(), 200u);
  EXPECT_EQ(queue->new_cards.size(), 20u);
  // Fade order: the longest since the last review first, then by id.
  std::vector<std::string> due = ids(queue->due_cards);
  // i % 28 is 0 for r000, r028 and r056, so all three were last reviewed on 1 February and the id
  // breaks the tie.
  EXPECT_THAT(std::vector<std::string>(due.begin(), due.begin() + 3), ElementsAre("r000", "r028", "r056"));
  EXPECT_EQ(queue->new_cards.front().id, "n00");
}

TEST_F(ReviewQueueTest, ReviewOrderPreferenceChoosesFadeOrDueOrder) {
  // Stability is equal throughout, so fading depends on the last review alone. The dates are
  // chosen so that the two orders differ: b-faded was reviewed longest ago but is due last.
  add_review_card("a-recent", "2026-03-01", 10.0, "'2026-03-09T18:00:00Z'");
  add_review_card("b-faded", "2026-03-09", 10.0, "'2026-02-08T18:00:00Z'");
  add_review_card("c-early", "2026-02-20", 10.0, "'2026-03-05T18:00:00Z'");

  struct Case {
    std::optional<std::string> order;  // none: no preferences row
    std::vector<std::string> expected;
  };
  const std::vector<std::string> fade = {"b-faded", "c-early", "a-recent"};
  const std::vector<std::string> due = {"c-early", "a-recent", "b-faded"};
  // Only the exact text "fade_first" or a missing row selects the fade order. Other spellings, the
  // empty string included, fall to due order.
  const Case cases[] = {
      {std::nullopt, fade}, {"fade_first", fade}, {"due_date", due}, {"Fade_First", due}, {"", due},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order.value_or("(no row)"));
    // Clears the row of the previous case; otherwise the case without preferences would run under
    // leftover settings.
    exec("DELETE FROM user_preferences");
    if (c.order) save_limits(20, 200, *c.order);
    auto queue = build();
    ASSERT_TRUE(queue.has_value()) << queue.error().display();
    EXPECT_EQ(ids(queue->due_cards), c.expected);
  }
}

// The allowance is the daily maximum less the reviews of the learner's local
// day in any deck; learning and new cards are not limited by it.
TEST_F(ReviewQueueTest, TodaysReviewsInAnyDeckUseUpTheReviewAllowance) {
  ScopedTimeZone zone("America/Los_Angeles");
  add_review_card("seen", "2026-03-01", 0.0, "NULL", "d2");
  for (const char* id : {"r1", "r2", "r3", "r4", "r5", "r6"}) add_review_card(id, "2026-03-05");
  add_learning_card("step", "2026-03-10T17:00:00");
  add_new_cards(2);
  add_reviews(2, "2026-03-10T07:00:00.000Z");                // local day's first moment
  add_reviews(1, "2026-03-11T06:59:59.999Z", "r1");          // its last, in this deck
  add_reviews(4, "2026-03-10T06:59:59.999Z");                // same UTC date, local yesterday
  add_reviews(5, "2026-03-10T12:00:00.000Z", "seen", "u2");  // someone else

  struct Case {
    int32_t max_reviews;
    size_t due;
  };
  // Three reviews count for today: two in "d2" and one in this deck. A maximum of 200 leaves 197,
  // enough for all six cards; 5 leaves 2 and 3 leaves 0. A maximum of 1 would leave -2, which must
  // end as none and not be taken for "no limit".
  for (const Case& c : {Case{200, 6}, Case{5, 2}, Case{3, 0}, Case{1, 0}}) {
    SCOPED_TRACE(c.max_reviews);
    save_limits(20, c.max_reviews);
    auto queue = build();
    ASSERT_TRUE(queue.has_value()) << queue.error().display();
    EXPECT_EQ(queue->due_cards.size(), c.due);
    EXPECT_THAT(ids(queue->learning_cards), ElementsAre("step"));
    EXPECT_EQ(queue->new_cards.size(), 2u);
  }
}

TEST_F(ReviewQueueTest, NewCardLimitZeroGivesNoneAndNegativeGivesAll) {
  add_new_cards(25);
  struct Case {
    int32_t limit;
    size_t expected;
  };
  // The 25 cards exceed the default of 20, so getting all of them for -1 proves the limit was
  // lifted and not merely replaced by the default.
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{-1, 25}}) {
    SCOPED_TRACE(c.limit);
    save_limits(c.limit, 200);
    auto queue = build();
    ASSERT_TRUE(queue.has_value()) << queue.error().display();
    EXPECT_EQ(queue->new_cards.size(), c.expected);
  }
}

TEST_F(ReviewQueueTest, BuriedCardsComeBackTheDayAfterTheirDueDay) {
  add_review_card("buried-yesterday", "2026-03-09");
  add_review_card("buried-today", "2026-03-10");
  add_review_card("sub-deck", "2026-03-01", 0.0, "NULL", "sub");
  add_learning_card("due-step", "2026-03-10T18:00:00");
  add_learning_card("relearning-step", "2026-03-10T12:00:00", "relearning");
  add_learning_card("later-step", "2026-03-10T18:00:01");
  add_learning_card("suspended-step", "2026-03-10T08:00:00");
  // Burying is a separate step because the insert helpers do not set these flags. Only the card
  // due before 2026-03-10 is released; the one due that day stays hidden.
  exec(
      "UPDATE cards SET buried = 1 WHERE id IN ('buried-yesterday', 'buried-today');"
      "UPDATE cards SET suspended = 1 WHERE id = 'suspended-step'");

  auto queue = build();
  ASSERT_TRUE(queue.has_value()) << queue.error().display();
  // "sub-deck" has long been due but is left out, so this queue covers the deck itself without its
  // subdecks.
  EXPECT_THAT(ids(queue->due_cards), ElementsAre("buried-yesterday"));
  // Steps come by due time, not by insertion. A step due exactly at the build instant is included,
  // one due a second later is not.
  EXPECT_THAT(ids(queue->learning_cards), ElementsAre("relearning-step", "due-step"));
}

TEST_F(ReviewQueueTest, AFailedReadEndsTheBuildButTheReleaseOfBuriedCardsStays) {
  add_review_card("buried-yesterday", "2026-03-09");
  exec("UPDATE cards SET buried = 1 WHERE id = 'buried-yesterday'");
  add_learning_card("broken", "2026-03-10T08:00:00");
  // The NULL makes this card unreadable, so the build fails when it loads the learning cards,
  // after buried cards have been released.
  exec("UPDATE cards SET ease_factor = NULL WHERE id = 'broken'");

  auto queue = build();
  ASSERT_FALSE(queue.has_value());
  EXPECT_EQ(queue.error().kind(), TravikError::Kind::Database);
  auto st = conn().prepare("SELECT buried FROM cards WHERE id = 'buried-yesterday'");
  ASSERT_TRUE(st.has_value());
  // The 0 shows that the release is not rolled back with the failed build. The fallback of -1
  // keeps a missing value from passing as 0.
  EXPECT_EQ(st->scalar_int64().value_or(-1), 0);
}

TEST_F(ReviewQueueTest, AnUnreadablePreferencesRowFailsInsteadOfFallingBack) {
  add_new_cards(3);
  // Creates the row that the next statement spoils; without it the UPDATE would change nothing and
  // the defaults would apply.
  save_limits(1, 200);
  exec("UPDATE user_preferences SET new_cards_per_day = 'many'");
  auto queue = build();
  ASSERT_FALSE(queue.has_value());
  EXPECT_EQ(queue.error().kind(), TravikError::Kind::Database);
}

Card card(const std::string& id) {
  Card c;
  c.id = id;
  return c;
}

// Numbering starts at 1, so an id such as R5 directly names the fifth review card in the expected
// lists.
std::vector<Card> cards(const std::string& prefix, int count) {
  std::vector<Card> out;
  for (int i = 1; i <= count; ++i) out.push_back(card(prefix + std::to_string(i)));
  return out;
}

TEST(ReviewQueueOrder, NewCardsAreInterleavedAfterEveryNthReviewCard) {
  struct Case {
    int learning, reviews, news;
    int32_t interleave;
    std::vector<std::string> expected;
  };
  // With n = 5 and twelve reviews, N1 follows R5 and N2 follows R10; R11 and R12 do not fill
  // another group, so N3 and N4 go to the end. Learning cards come first and do not count towards
  // n. An interval of 0 or less behaves like 1.
  const Case cases[] = {
      {1,
       12,
       4,
       5,
       {"L1", "R1", "R2", "R3", "R4", "R5", "N1", "R6", "R7", "R8", "R9", "R10", "N2", "R11", "R12", "N3", "N4"}},
      {0, 4, 3, 5, {"R1", "R2", "R3", "R4", "N1", "N2", "N3"}},
      {0, 10, 1, 5, {"R1", "R2", "R3", "R4", "R5", "N1", "R6", "R7", "R8", "R9", "R10"}},
      {0, 3, 2, 1, {"R1", "N1", "R2", "N2", "R3"}},
      {0, 2, 3, 0, {"R1", "N1", "R2", "N2", "N3"}},
      {0, 2, 2, -4, {"R1", "N1", "R2", "N2"}},
      {2, 0, 2, 5, {"L1", "L2", "N1", "N2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.reviews << " reviews, " << c.news << " new, n=" << c.interleave);
    // The initializer is positional: learning, review, new. A fresh queue is built for each case
    // because ordering consumes it.
    ReviewQueue queue{cards("L", c.learning), cards("R", c.reviews), cards("N", c.news)};
    EXPECT_THAT(ids(std::move(queue).into_ordered(c.interleave)), ElementsAreArray(c.expected));
  }
}

}  // namespace
}  // namespace travik::store
