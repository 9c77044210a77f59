/*
 * Checks what CardRepo's write methods change in the store and what they must leave alone. A
 * typical test stores a card, passes an altered copy to one method, then reads the row back and
 * compares the whole Card, so a column written by mistake fails just like one that was missed.
 * Writes that take a user id act only on cards whose deck belongs to that user, and otherwise
 * succeed without effect. Other tests follow the rows that accompany a card: its search entry, its
 * reviews and its tombstone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/repos/card_repo.h"
#include "core/store/types/calendar.h"
#include "core/store/types/timestamp.h"
#include "tests/store/repos/card_test_support.h"
#include "tests/support/test_instants.h"

namespace travik::store {
namespace {

using travik::testing::CardStoreTest;
using travik::testing::kFarFutureStamp;
using travik::testing::sample_card;

class CardWritesTest : public CardStoreTest {
 protected:
  void SetUp() override {
    CardStoreTest::SetUp();
    add_deck("d1");
    add_deck("d2");
    // A card's owner is the owner of its deck, so cards filed here are out of reach for writes
    // made as "local".
    add_deck("other", "cloud-user");
    add_note("n1", "d1");
  }

  // A stamp the database wrote just now: canonical form, within a minute of
  // the clock.
  void expect_fresh_stamp(const std::optional<std::string>& stamp) const {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(stamp.has_value());
    // The canonical form, such as 2026-08-01T10:00:00.000Z, is 24 characters long: ten for the
    // day, the T, twelve for the time with milliseconds, and the Z.
    EXPECT_EQ(stamp->size(), 24u) << *stamp;
    EXPECT_EQ(stamp->back(), 'Z') << *stamp;
    auto seconds = parse_timestamp(*stamp);
    ASSERT_TRUE(seconds.has_value()) << *stamp;
    // The absolute difference allows the stamp to lie on either side of the clock reading, which
    // is taken after the write.
    EXPECT_LT(std::llabs(*seconds - to_unix_seconds(system_clock()->utc_now())), 60) << *stamp;
  }
};

TEST_F(CardWritesTest, UpdateWritesContentAndSchedulingButNeverTheIdentityColumns) {
  Card original = sample_card("c1", "d1");
  // Both get a value of their own first, so that keeping the stored value can be told apart from
  // clearing it.
  original.note_id = "n1";
  original.template_index = 1;
  add_card(original);

  Card edited = original;
  // The first five changes touch identity columns and must be dropped without an error; the
  // remaining ones must all reach the row.
  edited.deck_id = "d2";
  edited.card_type = "cloze";
  edited.note_id.reset();
  edited.template_index = 4;
  edited.created_at = "2030-01-01T00:00:00.000Z";
  edited.front_content = "new front";
  edited.back_content = "new back";
  edited.ease_factor = 1.9;
  edited.interval = 12;
  edited.repetitions = 4;
  edited.due_date = "2026-09-01";
  edited.card_state = "review";
  edited.learning_step = 2;
  edited.due_timestamp = "2026-08-20T08:00:00";
  edited.stability = 11.5;
  edited.difficulty = 4.75;
  edited.last_review = "2026-08-19T08:00:00.000Z";
  edited.lapses = 2;
  edited.suspended = 1;
  edited.is_leech = 1;
  edited.flag = 4;
  edited.buried = 1;
  edited.bookmarked = 1;
  edited.updated_at = "2026-08-19T08:00:00.000Z";
  ASSERT_TRUE(cards().update(edited, "local"));

  // The expected row is the edited card with the five identity columns put back. updated_at stays
  // as edited, so the caller's stamp is what ends up stored.
  Card expected = edited;
  expected.deck_id = original.deck_id;
  expected.card_type = original.card_type;
  expected.note_id = original.note_id;
  expected.template_index = original.template_index;
  expected.created_at = original.created_at;
  EXPECT_EQ(stored("c1"), expected);
}

TEST_F(CardWritesTest, UpdateWithAbsentUpdatedAtStoresNull) {
  add_card(sample_card("c1", "d1"));
  Card edited = sample_card("c1", "d1");
  edited.flag = 1;  // a column the stamping trigger does not watch
  // The card was created with a stamp, so reading NULL afterwards proves that an absent value is
  // written and not skipped.
  edited.updated_at.reset();
  ASSERT_TRUE(cards().update(edited, "local"));

  EXPECT_EQ(text_at("SELECT updated_at FROM cards WHERE id = 'c1'"), std::nullopt);
}

TEST_F(CardWritesTest, WritesToAnotherUsersCardOrAnUnknownIdChangeNothingAndSucceed) {
  Card theirs = sample_card("c1", "other");
  add_card(theirs);
  Card edited = theirs;
  edited.front_content = "hijacked";
  edited.interval = 77;
  // Every value here differs from the stored card's, so a write that slipped past the owner check
  // would show in the comparison.
  CardSchedule schedule{.stability = 9, .difficulty = 9, .interval = 9, .card_state = "review"};

  // These calls report success although no row matches, so a caller cannot learn from the result
  // whether anything was written.
  EXPECT_TRUE(cards().update(edited, "local"));
  EXPECT_TRUE(cards().update_answer(edited, "local"));
  EXPECT_TRUE(cards().update_css("c1", "body{}", "local", kFarFutureStamp));
  EXPECT_TRUE(cards().update_schedule("c1", schedule, "local", kFarFutureStamp));
  EXPECT_TRUE(cards().remove("c1", "local"));
  EXPECT_EQ(stored("c1"), theirs);
  // The style has its own query: NULL means that none was stored, which differs from the empty
  // text that update_css can store.
  EXPECT_EQ(text_at("SELECT card_css FROM cards WHERE id = 'c1'"), std::nullopt);

  // The second round uses an id that no row has. The count of one at the end shows that no write
  // inserted a row and no removal took the existing one.
  edited.id = "missing";
  EXPECT_TRUE(cards().update(edited, "local"));
  EXPECT_TRUE(cards().update_answer(edited, "local"));
  EXPECT_TRUE(cards().update_css("missing", "", "local", kFarFutureStamp));
  EXPECT_TRUE(cards().update_schedule("missing", schedule, "local", kFarFutureStamp));
  EXPECT_TRUE(cards().remove("missing", "local"));
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 1);
}

TEST_F(CardWritesTest, UpdateCssStoresTheTextAsGivenAndStampsTheCard) {
  add_card(sample_card("c1", "d1"));
  add_card(sample_card("c2", "d1"));

  ASSERT_TRUE(cards().update_css("c1", "", "local", kFarFutureStamp));
  ASSERT_TRUE(cards().update_css("c2", ".front { color: red; }", "local", kFarFutureStamp));

  // An empty style stays an empty text and does not become NULL.
  EXPECT_EQ(text_at("SELECT card_css FROM cards WHERE id = 'c1'"), "");
  EXPECT_EQ(text_at("SELECT card_css FROM cards WHERE id = 'c2'"), ".front { color: red; }");
  // The stamp passed by the caller is stored, not the time of the write; the far-off date makes
  // the two easy to tell apart.
  EXPECT_EQ(text_at("SELECT updated_at FROM cards WHERE id = 'c1'"), kFarFutureStamp);
}

TEST_F(CardWritesTest, UpdateScheduleWritesOnlyTheSchedulingColumns) {
  Card original = sample_card("c1", "d1");
  // These columns have no place in CardSchedule. Giving them values of their own shows that the
  // write does not reset them: learning_step stays 2 even though the state becomes review.
  original.ease_factor = 2.3;
  original.learning_step = 2;
  original.flag = 2;
  original.suspended = 1;
  // Set here so that the absent value in the schedule is seen to clear the column. due_date is
  // tested the same way, as sample_card fills it.
  original.due_timestamp = "2026-08-18T05:00:00";
  add_card(original);

  CardSchedule schedule{.stability = 12.5,
                        .difficulty = 3.25,
                        .interval = 13,
                        .due_date = std::nullopt,
                        .due_timestamp = std::nullopt,
                        .lapses = 1,
                        .repetitions = 6,
                        .card_state = "review",
                        .last_review = "2026-08-18T04:20:00.000Z"};
  ASSERT_TRUE(cards().update_schedule("c1", schedule, "local", kFarFutureStamp));

  Card card = stored("c1");
  EXPECT_EQ(card.updated_at, kFarFutureStamp);
  Card expected = original;
  expected.stability = 12.5;
  expected.difficulty = 3.25;
  expected.interval = 13;
  expected.due_date.reset();
  expected.due_timestamp.reset();
  expected.lapses = 1;
  expected.repetitions = 6;
  expected.card_state = "review";
  expected.last_review = "2026-08-18T04:20:00.000Z";
  // Checked on its own above and copied here, so that the whole-card comparison is about the other
  // columns.
  expected.updated_at = card.updated_at;
  EXPECT_EQ(card, expected);
}

// An answer's write: every column the scheduler sets, as given; the card's
// content and flags as stored, and its full-text entry untouched.
TEST_F(CardWritesTest, UpdateAnswerWritesWhatAnAnswerChangesAndKeepsContentAndFlags) {
  Card original = sample_card("c1", "d1");
  original.front_content = "alpha question";
  // Set away from zero, so that the zeros in the stray copy below would be noticed if they were
  // written.
  original.flag = 2;
  original.buried = 1;
  original.bookmarked = 1;
  add_card(original);

  Card answered = original;
  answered.ease_factor = 2.1;
  answered.interval = 9;
  answered.repetitions = 5;
  answered.due_date = "2026-08-27";
  answered.card_state = "relearning";
  answered.learning_step = 1;
  answered.due_timestamp = "2026-08-18T05:10:00";
  answered.stability = 4.5;
  answered.difficulty = 6.25;
  answered.last_review = "2026-08-18T05:00:00.000Z";
  answered.lapses = 3;
  // An answer may suspend a card and mark it as a leech, so update_answer writes both columns,
  // whereas update_schedule leaves suspended as it was.
  answered.suspended = 1;
  answered.is_leech = 1;
  answered.updated_at = "2026-08-18T05:00:00.000Z";
  Card stray = answered;  // what the answer never changes, changed in the copy
  stray.front_content = "beta";
  stray.back_content = "gamma";
  stray.flag = 0;
  stray.buried = 0;
  stray.bookmarked = 0;
  ASSERT_TRUE(cards().update_answer(stray, "local"));

  // The row must match the answered card and not the stray copy: the schedule was taken from the
  // argument, the content and flags from what was stored.
  EXPECT_EQ(stored("c1"), answered);
  // The search entry still finds the old front text and knows nothing of the stray one.
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH '\"alpha\"'"), 1);
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH '\"beta\"'"), 0);
}

TEST_F(CardWritesTest, AutoUnburyReleasesOnlyThisDecksCardsWhoseDayHasPassed) {
  add_deck("child", "local", "d1");
  struct Buried {
    std::string id;
    std::string deck;
    std::optional<std::string> due_date;
    int buried;
    bool released;
  };
  // The comparison is strict: a card due on the given day stays buried, and so does one without a
  // due day. The card that is not buried has a past due day, which shows that it is neither
  // counted nor stamped.
  const Buried rows[] = {
      {"yesterday", "d1", "2026-08-17", 1, true},    {"last-year", "d1", "2025-12-31", 1, true},
      {"today", "d1", "2026-08-18", 1, false},       {"tomorrow", "d1", "2026-08-19", 1, false},
      {"no-due-day", "d1", std::nullopt, 1, false},  {"not-buried", "d1", "2026-08-17", 0, false},
      {"sub-deck", "child", "2026-08-17", 1, false},
  };
  for (const auto& row : rows) {
    Card card = sample_card(row.id, row.deck);
    card.due_date = row.due_date;
    card.buried = row.buried;
    add_card(card);
  }

  auto changed = cards().auto_unbury("d1", "2026-08-18");
  ASSERT_TRUE(changed.has_value()) << changed.error().display();
  // Only yesterday and last-year are counted, so the number is of cards released and not of cards
  // looked at.
  EXPECT_EQ(*changed, 2u);

  for (const auto& row : rows) {
    Card card = stored(row.id);
    EXPECT_EQ(card.buried, row.released ? 0 : row.buried) << row.id;
    // The day is an argument but the stamp comes from the real clock, so released cards are
    // checked for a recent time, while the others must keep the stamp sample_card gave them.
    if (row.released)
      expect_fresh_stamp(card.updated_at);
    else
      EXPECT_EQ(card.updated_at, "2026-08-01T10:00:00.000Z") << row.id;
  }
}

TEST_F(CardWritesTest, RemoveDeletesTheCardWithItsReviewsAndSearchEntryAndLeavesATombstone) {
  add_deck("cloud-deck", "cloud-user");
  Card card = sample_card("c1", "cloud-deck");
  // This word occurs in no other text of the card, so a search for it finds the card's entry or
  // nothing.
  card.front_content = "zebra";
  add_card(card);
  exec("INSERT INTO reviews (id, card_id, user_id, rating) VALUES ('r1', 'c1', 'cloud-user', 'good')");

  ASSERT_TRUE(cards().remove("c1", "cloud-user"));

  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 0);
  // The review was inserted separately and no call names it, so it can only have gone along with
  // its card.
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM reviews"), 0);
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'zebra'"), 0);
  // The tombstone carries the owner's id and starts as not pushed.
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM sync_tombstones WHERE user_id = 'cloud-user'"
                      " AND entity_type = 'card' AND entity_id = 'c1' AND pushed = 0"),
            1);
}

// Cards written together read back exactly as written one at a time, each
// with its search entry.
TEST_F(CardWritesTest, CreateManyWritesEveryCardAndItsSearchEntry) {
  std::vector<Card> batch;
  // Makes m0, m1 and m2, with m1 in d2, so one batch spans two decks.
  for (int i = 0; i < 3; ++i) batch.push_back(sample_card("m" + std::to_string(i), i == 1 ? "d2" : "d1"));
  // The cards now differ in content, note, state and flag, so a value written to the wrong row
  // would fail the comparison below.
  batch[0].front_content = "zebra";
  batch[1].note_id = "n1";
  batch[1].card_state = "review";
  batch[1].stability = 4.5;
  batch[1].last_review.reset();
  batch[2].back_content = "giraffe";
  batch[2].flag = 3;

  ASSERT_TRUE(cards().create_many(batch));

  for (const Card& card : batch) {
    auto found = cards().find_by_id(card.id);
    ASSERT_TRUE(found.has_value()) << found.error().display();
    ASSERT_TRUE(found->has_value()) << card.id;
    EXPECT_EQ(**found, card);
  }
  // One word is in m0's front and the other in m2's back, so a count of two shows that both sides
  // are indexed.
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'zebra OR giraffe'"), 2);
}

TEST_F(CardWritesTest, CreateManyWritesNoneWhenOneCardFails) {
  add_card(sample_card("taken", "d1"));
  // The clash on the id "taken" sits in the middle, so the test covers a card before the failure
  // as well as one after it.
  std::vector<Card> batch{sample_card("fresh", "d1"), sample_card("taken", "d2"), sample_card("later", "d1")};

  EXPECT_FALSE(cards().create_many(batch));

  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 1);
  // sample_card puts the id into the card's text, so these ids work as search words, and finding
  // none means that no entry was left behind.
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards_fts WHERE cards_fts MATCH 'fresh OR later'"), 0);
}

TEST_F(CardWritesTest, CreateManyRefusesMoreCardsThanOneStatementTakes) {
  std::vector<Card> batch;
  // The loop includes the limit itself, so the batch holds exactly one card too many.
  for (std::size_t i = 0; i <= CardRepo::kMaxCardsPerInsert; ++i) {
    batch.push_back(sample_card("c" + std::to_string(i), "d1"));
  }
  auto written = cards().create_many(batch);
  ASSERT_FALSE(written);
  // The kind is InvalidInput and not Database, so callers can tell an oversized batch from a
  // refusal by the store. They have to split larger sets themselves.
  EXPECT_EQ(written.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(number_at("SELECT COUNT(*) FROM cards"), 0);
  // An empty batch is valid and succeeds with nothing to write.
  EXPECT_TRUE(cards().create_many({}));
}

}  // namespace
}  // namespace travik::store
