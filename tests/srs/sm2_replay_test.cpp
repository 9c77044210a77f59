/*
 * Replays short lists of past answers onto a card and checks the scheduling fields that result.
 * Ratings are first read as text, as digits or words. replay_sm2_history then works through the
 * list in order and changes the card it is given, returning only success or an error. Several
 * tests replay two histories onto two fresh cards and compare the whole cards, so a difference in
 * any compared field shows.
 */
#include "core/srs/sm2_replay.h"

#include <gtest/gtest.h>

#include "core/srs/fsrs.h"
#include "core/srs/state_machine.h"
#include "tests/support/srs/scheduling_fixture.h"

namespace travik::srs {
namespace {

using testing::new_card;
using testing::study_preferences;

// The ids are fixed and the rating stays raw text, so the replay itself has to parse it. A nullopt
// or empty time builds an entry that the replay passes over.
Review answer(const std::string& rating, std::optional<std::string> at, int32_t duration_ms = 0) {
  Review review;
  review.id = "r";
  review.card_id = "card-1";
  review.user_id = "local";
  review.rating = rating;
  review.reviewed_at = std::move(at);
  review.duration_ms = duration_ms;
  return review;
}

TEST(HistoryRatingTest, DigitsAndWordsInAnyAsciiCase) {
  struct Case {
    const char* text;
    Rating rating;
  };
  for (const Case c :
       {Case{"1", Rating::Again}, Case{"AGAIN", Rating::Again}, Case{"2", Rating::Hard}, Case{"3", Rating::Good},
        Case{"GOOD", Rating::Good}, Case{"Easy", Rating::Easy}, Case{"4", Rating::Easy}}) {
    EXPECT_EQ(parse_history_rating(c.text), c.rating) << c.text;
  }
  // The message quotes the rating after lower-casing, so "OK" is reported as "ok".
  EXPECT_EQ(parse_history_rating("OK").error(), TravikError::invalid_input("Unknown rating: ok"));
  EXPECT_EQ(parse_history_rating("0").error(), TravikError::invalid_input("Unknown rating: 0"));
}

TEST(Sm2ReplayTest, EmptyHistoryLeavesTheCard) {
  Card card = new_card();
  // Set by hand so that a replay that reset the card on an empty list would fail the comparison.
  card.interval = 7;
  const Card before = card;
  ASSERT_TRUE(replay_sm2_history(card, {}, study_preferences()).has_value());
  EXPECT_EQ(card, before);
}

// The first answer seeds a review card even when it is "again": it counts one lapse but does not
// enter relearning. Interval and due date keep the values set here, because seeding fills in the
// memory state without rescheduling.
TEST(Sm2ReplayTest, SingleAgainSeedsAReviewCard) {
  Card card = new_card();
  card.interval = 12;
  card.due_date = "2026-01-20";
  ASSERT_TRUE(replay_sm2_history(card, {answer("1", "2026-01-08T10:00:00Z")}, study_preferences()).has_value());
  EXPECT_EQ(card.card_state, "review");
  EXPECT_EQ(card.repetitions, 1);
  EXPECT_EQ(card.lapses, 1);
  EXPECT_EQ(card.stability, 0.212);
  EXPECT_EQ(card.interval, 12);
  EXPECT_EQ(card.due_date, "2026-01-20");
  EXPECT_EQ(card.last_review, "2026-01-08T10:00:00Z");
}

TEST(Sm2ReplayTest, DigitAndWordRatingsReplayAlike) {
  Card by_digit = new_card();
  Card by_word = new_card();
  const auto prefs = study_preferences();
  ASSERT_TRUE(
      replay_sm2_history(by_digit, {answer("3", "2026-01-01T09:00:00Z"), answer("3", "2026-01-04T09:00:00Z")}, prefs));
  ASSERT_TRUE(replay_sm2_history(
      by_word, {answer("good", "2026-01-01T09:00:00Z"), answer("GOOD", "2026-01-04T09:00:00Z")}, prefs));
  EXPECT_EQ(by_digit, by_word);
  EXPECT_EQ(by_digit.repetitions, 2);
  // 2.3065 is the stability a first "good" gives, so the second one, three days later, must have
  // raised it.
  EXPECT_GT(by_digit.stability, 2.3065);
}

// A missing time and an empty one are treated alike. If the skipped "again" were counted, the two
// cards would differ and the lapse count would not be 0.
TEST(Sm2ReplayTest, EntriesWithoutATimeArePassedOver) {
  const auto prefs = study_preferences();
  Card skipping = new_card();
  ASSERT_TRUE(replay_sm2_history(skipping,
                                 {answer("good", "2026-01-01T09:00:00Z"), answer("again", std::nullopt),
                                  answer("easy", ""), answer("good", "2026-01-05T09:00:00Z")},
                                 prefs));
  Card direct = new_card();
  ASSERT_TRUE(replay_sm2_history(
      direct, {answer("good", "2026-01-01T09:00:00Z"), answer("good", "2026-01-05T09:00:00Z")}, prefs));
  EXPECT_EQ(skipping, direct);
  EXPECT_EQ(direct.lapses, 0);
}

TEST(Sm2ReplayTest, GoodThenAgainRelearns) {
  Card card = new_card();
  ASSERT_TRUE(
      replay_sm2_history(card, {answer("good", "2026-01-01T09:00:00Z"), answer("again", "2026-01-02T09:00:00Z", 4000)},
                         study_preferences()));
  EXPECT_EQ(card.card_state, "relearning");
  EXPECT_EQ(card.lapses, 1);
  EXPECT_EQ(card.repetitions, 2);
  // Relearning [10] scaled by one lapse: 10 x 7/6 = 11.67, so 12 minutes.
  EXPECT_EQ(card.due_timestamp, "2026-01-02T09:12:00");
  // The review time is stored as the history wrote it, with its "Z", while the due timestamp is
  // written without one.
  EXPECT_EQ(card.last_review, "2026-01-02T09:00:00Z");
}

TEST(Sm2ReplayTest, Errors) {
  auto prefs = study_preferences();
  Card card = new_card();
  // The bad rating sits in an entry without a time, so ratings are checked even for entries that
  // would be passed over.
  auto bad_rating =
      replay_sm2_history(card, {answer("good", "2026-01-01T09:00:00Z"), answer("Meh", std::nullopt)}, prefs);
  EXPECT_EQ(bad_rating.error(), TravikError::invalid_input("Unknown rating: meh"));

  Card other = new_card();
  auto bad_time =
      replay_sm2_history(other, {answer("good", "2026-01-01T09:00:00Z"), answer("good", "2026-01-02 09:00:00")}, prefs);
  EXPECT_EQ(bad_time.error(), TravikError::invalid_input("Cannot parse datetime: '2026-01-02 09:00:00'"));

  // Valid JSON, but not a usable set of weights. The replay fails before it changes the card.
  prefs.fsrs_parameters = "{}";
  Card third = new_card();
  auto bad_weights = replay_sm2_history(third, {answer("good", "2026-01-01T09:00:00Z")}, prefs);
  EXPECT_EQ(bad_weights.error().kind(), TravikError::Kind::Serialization);
  EXPECT_EQ(third, new_card());
}

}  // namespace
}  // namespace travik::srs
