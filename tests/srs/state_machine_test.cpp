/*
 * Drives schedule_review with one card, one rating and a fixed time, and checks the state, step,
 * due time, interval and memory values it returns. The input card is not changed; the outcome
 * comes back as a ScheduleResult. New, learning and relearning cards are moved through minute
 * steps, and review cards through the memory formulas. Expected values for review answers are
 * rebuilt from the same building blocks, next_difficulty, retrievability, the stability functions
 * and apply_fuzz, so those tests check how the parts are combined, not the formulas themselves.
 */
#include "core/srs/state_machine.h"

#include <gtest/gtest.h>

#include <set>

#include "core/srs/fsrs.h"
#include "core/srs/fuzz.h"
#include "tests/support/srs/scheduling_fixture.h"

namespace travik::srs {
namespace {

using testing::card_in;
using testing::new_card;
using testing::study_preferences;

// The time most tests pass as now. Last-review times in the cards are chosen relative to it, so
// changing it changes the elapsed days they rely on.
constexpr const char* kNow = "2026-03-10T12:00:00";

// Schedules a review that is expected to succeed. On an error the test is marked as failed with
// the error text, and a default result is returned so the caller can go on without reading a
// missing value.
ScheduleResult schedule_ok(const Card& card, Rating rating, const UserPreferences& prefs = study_preferences(),
                           std::optional<int32_t> answer_ms = std::nullopt, std::string_view now = kNow) {
  auto result = schedule_review(card, rating, prefs, answer_ms, now);
  EXPECT_TRUE(result.has_value()) << result.error().display();
  return result.value_or(ScheduleResult{});
}

// The first "good" places a new card on step 0, due in one minute, and does not move it on to step
// 1. An interval of 0 means the wait is counted in minutes, and the due date is then simply today.
TEST(ScheduleReviewTest, NewCardGoodStartsLearning) {
  const ScheduleResult r = schedule_ok(new_card(), Rating::Good);
  EXPECT_EQ(r.card_state, CardState::Learning);
  EXPECT_EQ(r.learning_step, 0);
  EXPECT_EQ(r.due_timestamp, "2026-03-10T12:01:00");
  EXPECT_EQ(r.due_date, "2026-03-10");
  EXPECT_EQ(r.interval, 0);
  EXPECT_EQ(r.stability, 2.3065);
  EXPECT_DOUBLE_EQ(r.difficulty, 2.118103970459015);
  EXPECT_EQ(r.repetitions, 1);
  EXPECT_EQ(r.lapses, 0);
  EXPECT_FALSE(r.is_leech);
}

// "Easy" skips the learning steps. Stability 8.2956 rounds to 8 days, and the fuzz derived from
// the card id spreads that over 6 to 10 days. The same id gives the same fuzz, which is why the
// expected value can be computed here.
TEST(ScheduleReviewTest, NewCardEasyGoesToReviewWithAFuzzedEightDays) {
  std::set<int32_t> intervals;
  for (int i = 0; i < 60; ++i) {
    const std::string id = "easy-" + std::to_string(i);
    const ScheduleResult r = schedule_ok(new_card(id), Rating::Easy);
    EXPECT_EQ(r.card_state, CardState::Review);
    EXPECT_EQ(r.stability, 8.2956);
    EXPECT_EQ(r.difficulty, 1.0);  // D0(easy) is below 1
    EXPECT_EQ(r.interval, apply_fuzz(8, id));
    EXPECT_FALSE(r.due_timestamp.has_value());
    // With 6 to 10 days added, the day runs from 16 to 20, so plain addition stays within March.
    EXPECT_EQ(r.due_date, fmt::format("2026-03-{:02}", 10 + r.interval));
    intervals.insert(r.interval);
  }
  // Sixty ids are enough to hit each of the five values; a value outside the range would fail too.
  EXPECT_EQ(intervals, (std::set<int32_t>{6, 7, 8, 9, 10}));
}

TEST(ScheduleReviewTest, StepTransitions) {
  struct Case {
    const char* name;
    const char* state;
    int32_t step;
    const char* relearning_steps;
    Rating rating;
    CardState expected_state;
    int32_t expected_step;
    const char* expected_due;  // nullptr: review outcome
  };
  // The learning steps act as 1 and 10 minutes. "Good" moves one step on and graduates after the
  // last, "again" goes back to step 0, and "hard" repeats the current step. A step past the end
  // keeps its number but waits as long as the last step, so step 5 waits 10 minutes; a negative
  // step is treated as step 0.
  const Case cases[] = {
      {"learning step 0 good", "learning", 0, "[10]", Rating::Good, CardState::Learning, 1, "2026-03-10T12:10:00"},
      {"learning step 1 good graduates", "learning", 1, "[10]", Rating::Good, CardState::Review, 0, nullptr},
      {"learning again restarts", "learning", 1, "[10]", Rating::Again, CardState::Learning, 0, "2026-03-10T12:01:00"},
      {"learning hard repeats", "learning", 1, "[10]", Rating::Hard, CardState::Learning, 1, "2026-03-10T12:10:00"},
      {"learning hard past the end", "learning", 5, "[10]", Rating::Hard, CardState::Learning, 5,
       "2026-03-10T12:10:00"},
      {"learning negative step", "learning", -3, "[10]", Rating::Hard, CardState::Learning, 0, "2026-03-10T12:01:00"},
      {"learning easy graduates", "learning", 0, "[10]", Rating::Easy, CardState::Review, 0, nullptr},
      {"relearning single step good", "relearning", 0, "[10]", Rating::Good, CardState::Review, 0, nullptr},
      {"relearning again", "relearning", 0, "[10, 30]", Rating::Again, CardState::Relearning, 0, "2026-03-10T12:10:00"},
      {"relearning good moves on", "relearning", 0, "[10, 30]", Rating::Good, CardState::Relearning, 1,
       "2026-03-10T12:30:00"},
  };
  for (const Case& c : cases) {
    UserPreferences prefs = study_preferences();
    prefs.relearning_steps = c.relearning_steps;
    // Interval 1 keeps the relearning interval factor at 1.
    Card card = card_in(c.state, 4.0, 6.0, "2026-03-10T11:50:00", 1, c.step);
    const ScheduleResult r = schedule_ok(card, c.rating, prefs);
    EXPECT_EQ(r.card_state, c.expected_state) << c.name;
    EXPECT_EQ(r.learning_step, c.expected_step) << c.name;
    // Stability and difficulty carry through, also on graduation.
    EXPECT_EQ(r.stability, 4.0) << c.name;
    EXPECT_EQ(r.difficulty, 6.0) << c.name;
    // One answer adds one repetition in every row, whether the card stays in its steps or
    // graduates.
    EXPECT_EQ(r.repetitions, 4) << c.name;
    if (c.expected_due) {
      EXPECT_EQ(r.due_timestamp, std::string(c.expected_due)) << c.name;
      EXPECT_EQ(r.interval, 0) << c.name;
    } else {
      EXPECT_FALSE(r.due_timestamp.has_value()) << c.name;
      // On graduation the unchanged stability of 4.0 becomes a base of 4 days, which is then
      // fuzzed by the card id.
      EXPECT_EQ(r.interval, apply_fuzz(4, card.id)) << c.name;
    }
  }
}

// Ten minutes after 23:55:30 is already the next day, yet the due date stays on the day of the
// answer. The exact moment is held by the due timestamp alone.
TEST(ScheduleReviewTest, LearningDueDateIsTheDateOfNowEvenPastMidnight) {
  Card card = card_in("learning", 2.0, 5.0, "2026-03-10T23:50:00", 0, 0);
  const ScheduleResult r = schedule_ok(card, Rating::Good, study_preferences(), std::nullopt, "2026-03-10T23:55:30");
  EXPECT_EQ(r.due_timestamp, "2026-03-11T00:05:30");
  EXPECT_EQ(r.due_date, "2026-03-10");
}

// "Again" is left out because a lapse uses a different stability formula and has its own test.
TEST(ScheduleReviewTest, ReviewAnswersFollowTheMemoryModel) {
  const Weights& w = kDefaultWeights;
  Card card = card_in("review", 10.0, 5.0, "2026-02-28T12:00:00", 10);  // ten days ago
  // The arguments are elapsed days, stability and the decay weight. Ten days elapsed at stability
  // 10 is the point where recall is 90 percent.
  const double recall = retrievability(10.0, 10.0, w[20]);
  for (Rating rating : {Rating::Hard, Rating::Good, Rating::Easy}) {
    const ScheduleResult r = schedule_ok(card, rating);
    const double d = next_difficulty(w, 5.0, rating);
    // The new difficulty goes into the stability formula, not the old 5.0, so difficulty has to be
    // computed first.
    const double s = stability_after_success(w, 10.0, d, recall, rating);
    EXPECT_EQ(r.card_state, CardState::Review);
    EXPECT_DOUBLE_EQ(r.difficulty, d);
    EXPECT_DOUBLE_EQ(r.stability, s);
    EXPECT_EQ(r.interval, apply_fuzz(static_cast<int32_t>(std::round(s)), card.id));
  }
}

// Six hours have passed, less than a day, so the same-day formula applies. Even "hard" must not
// push the stability below its old 30.0.
TEST(ScheduleReviewTest, SameDayReviewNeverLosesStability) {
  Card card = card_in("review", 30.0, 8.0, "2026-03-10T06:00:00", 30);
  for (Rating rating : {Rating::Hard, Rating::Good, Rating::Easy}) {
    const ScheduleResult r = schedule_ok(card, rating);
    EXPECT_GE(r.stability, 30.0);
    EXPECT_DOUBLE_EQ(r.stability, stability_same_day(kDefaultWeights, 30.0, rating));
  }
}

TEST(ScheduleReviewTest, ElapsedTimeCountsWholeSecondsAndNeverGoesNegative) {
  // A last review after `now` counts as no time at all: the same-day formula.
  Card future = card_in("review", 30.0, 8.0, "2026-03-12T06:00:00", 30);
  // The last review lies 42 hours after now; the negative span is treated as zero.
  EXPECT_DOUBLE_EQ(schedule_ok(future, Rating::Good).stability,
                   stability_same_day(kDefaultWeights, 30.0, Rating::Good));
  // 0.6 s short of a full day is still the same day ...
  Card almost = card_in("review", 30.0, 8.0, "2026-03-09T12:00:00.600Z", 30);
  // The span is 86399.4 seconds, cut to 86399, one short of the 86400 that make a day.
  EXPECT_DOUBLE_EQ(
      schedule_ok(almost, Rating::Good, study_preferences(), std::nullopt, "2026-03-10T12:00:00").stability,
      stability_same_day(kDefaultWeights, 30.0, Rating::Good));
  // ... and a full day is not.
  Card day = card_in("review", 30.0, 8.0, "2026-03-09T12:00:00Z", 30);
  // Exactly 86400 seconds count as 1.0 day, which switches to the formula that uses recall and
  // difficulty.
  const double d = next_difficulty(kDefaultWeights, 8.0, Rating::Good);
  EXPECT_DOUBLE_EQ(
      schedule_ok(day, Rating::Good).stability,
      stability_after_success(kDefaultWeights, 30.0, d, retrievability(1.0, 30.0, kDefaultWeights[20]), Rating::Good));
}

// The threshold is compared with the lapse count after this answer: 7 lapses become 8 and reach a
// threshold of 8, while 6 become 7 and do not. A threshold of 0 or below turns leech marking off,
// even at 50 lapses. A card marked as a leech is also suspended.
TEST(ScheduleReviewTest, LapseCountsAndMarksLeeches) {
  struct Case {
    int32_t threshold;
    int32_t lapses;
    bool leech;
  };
  for (const Case c : {Case{8, 7, true}, Case{8, 6, false}, Case{0, 7, false}, Case{-1, 50, false}}) {
    UserPreferences prefs = study_preferences();
    prefs.leech_threshold = c.threshold;
    Card card = card_in("review", 10.0, 5.0, "2026-03-01T12:00:00", 9);
    card.lapses = c.lapses;
    const ScheduleResult r = schedule_ok(card, Rating::Again, prefs);
    EXPECT_EQ(r.card_state, CardState::Relearning);
    EXPECT_EQ(r.lapses, c.lapses + 1);
    EXPECT_EQ(r.is_leech, c.leech) << c.threshold << " " << c.lapses;
    EXPECT_EQ(r.suspended, c.leech);
    const double d = next_difficulty(kDefaultWeights, 5.0, Rating::Again);
    // From March 1 to March 10 at the same hour is nine days, the elapsed time that goes into
    // recall.
    EXPECT_DOUBLE_EQ(r.stability,
                     stability_after_lapse(kDefaultWeights, 10.0, d, retrievability(9.0, 10.0, kDefaultWeights[20])));
  }
  // The relearning step is scaled with the new lapse count: one lapse and
  // interval 9 give 10 x (1/6 + 1) x 1.6 = 18.67, so 19 minutes.
  Card first = card_in("review", 10.0, 5.0, "2026-03-01T12:00:00", 9);
  EXPECT_EQ(schedule_ok(first, Rating::Again).due_timestamp, "2026-03-10T12:19:00");
}

TEST(ScheduleReviewTest, AnswerTimeAdjustsTheGain) {
  Card card = card_in("review", 10.0, 5.0, "2026-02-28T12:00:00", 10);
  card.front_content = "Solve $x^2 = 4$ for x";  // nine words and a formula: 4160 ms expected
  card.back_content = "x = 2";
  // The factor acts on the gain in stability, not on the stability itself, so the old 10.0 is
  // subtracted before comparing.
  const double base = schedule_ok(card, Rating::Good).stability - 10.0;
  struct Case {
    std::optional<int32_t> ms;
    double factor;
  };
  // The limits are half and twice the expected 4160 ms. Below 2080 ms the gain grows by 5 percent,
  // above 8320 ms it shrinks by 8 percent, and both limits themselves count as normal. Answers
  // under 1000 ms are left out of the adjustment.
  for (const Case c :
       {Case{999, 1.0}, Case{1000, 1.05}, Case{2079, 1.05}, Case{2080, 1.0}, Case{8320, 1.0}, Case{8321, 0.92}}) {
    const double gain = schedule_ok(card, Rating::Good, study_preferences(), c.ms).stability - 10.0;
    EXPECT_NEAR(gain / base, c.factor, 1e-12) << *c.ms;
  }
}

// The cards stand on the last learning step, so "good" graduates them and a day interval is
// computed.
TEST(ScheduleReviewTest, IntervalBounds) {
  UserPreferences prefs = study_preferences();
  prefs.min_interval = 5;
  std::set<int32_t> seen;
  for (int i = 0; i < 50; ++i) {
    Card card = card_in("learning", 2.0, 5.0, "2026-03-10T11:00:00", 0, 1, "min-" + std::to_string(i));
    seen.insert(schedule_ok(card, Rating::Good, prefs).interval);
  }
  // Stability 2 would give about two days, which the minimum lifts to 5. The minimum also holds
  // after the fuzz, so nothing below 5 appears.
  EXPECT_EQ(seen, (std::set<int32_t>{5, 6}));

  prefs = study_preferences();
  prefs.max_interval = 30;
  std::set<int32_t> capped;
  for (int i = 0; i < 50; ++i) {
    Card card = card_in("learning", 400.0, 5.0, "2026-03-10T11:00:00", 0, 1, "max-" + std::to_string(i));
    capped.insert(schedule_ok(card, Rating::Good, prefs).interval);
  }
  // Stability 400 is cut to 30 before the fuzz is added, so the result may end up to two days
  // above the maximum.
  EXPECT_EQ(capped, (std::set<int32_t>{28, 29, 30, 31, 32}));
}

TEST(ScheduleReviewTest, AcceptedTimeForms) {
  // A date-only now is midnight; a fraction and "Z" are accepted.
  EXPECT_EQ(schedule_ok(new_card(), Rating::Again, study_preferences(), std::nullopt, "2026-03-10").due_timestamp,
            "2026-03-10T00:01:00");
  // The fraction of a second is dropped: 08:00:00.750 plus one minute is written as 08:01:00.
  EXPECT_EQ(schedule_ok(new_card(), Rating::Again, study_preferences(), std::nullopt, "2026-03-10T08:00:00.750Z")
                .due_timestamp,
            "2026-03-10T08:01:00");
}

TEST(ScheduleReviewTest, FallsBackToDefaultStepsWhenUnparsable) {
  UserPreferences prefs = study_preferences();
  // Neither text yields a list of numbers: the first is not JSON, and the second is a JSON list
  // holding a string. Both fall back silently instead of failing the review.
  prefs.learning_steps = "one, ten";
  prefs.relearning_steps = "[\"x\"]";
  EXPECT_EQ(schedule_ok(card_in("learning", 2.0, 5.0, "2026-03-10T11:00:00", 0, 0), Rating::Good, prefs).due_timestamp,
            "2026-03-10T12:10:00");
  // The relearning fallback is [1, 10] too, so "good" at step 0 stays.
  const ScheduleResult r =
      schedule_ok(card_in("relearning", 2.0, 5.0, "2026-03-10T11:00:00", 1, 0), Rating::Good, prefs);
  EXPECT_EQ(r.card_state, CardState::Relearning);
  EXPECT_EQ(r.due_timestamp, "2026-03-10T12:10:00");
}

// The first row breaks the weights, the card state and the time at once, and the weights error
// must win. The other rows break one thing each. A last review that cannot be read is refused even
// on a new card.
TEST(ScheduleReviewTest, ErrorsInCheckingOrder) {
  struct Case {
    const char* name;
    void (*adjust)(Card&, UserPreferences&);
    const char* now;
    TravikError expected;
  };
  const Case cases[] = {
      {"weights before all",
       [](Card& c, UserPreferences& p) {
         p.fsrs_parameters = "oops";
         c.card_state = "bogus";
       },
       "bad", TravikError::serialization("")},
      {"now with an offset", [](Card&, UserPreferences&) {}, "2026-03-10T12:00:00+00:00",
       TravikError::invalid_input("Cannot parse datetime: '2026-03-10T12:00:00+00:00'")},
      {"card state", [](Card& c, UserPreferences&) { c.card_state = "Review"; }, kNow,
       TravikError::invalid_input("Invalid card state: Review")},
      {"last review of a new card", [](Card& c, UserPreferences&) { c.last_review = "yesterday"; }, kNow,
       TravikError::invalid_input("Cannot parse datetime: 'yesterday'")},
      {"min above max",
       [](Card&, UserPreferences& p) {
         p.min_interval = 40;
         p.max_interval = 30;
       },
       kNow, TravikError::invalid_input("min_interval (40) cannot exceed max_interval (30)")},
      {"step beyond the dates", [](Card&, UserPreferences& p) { p.learning_steps = "[1e15]"; }, kNow,
       TravikError::invalid_input("Step of 1000000000000000 minutes is out of range")},
      {"interval beyond the dates",
       [](Card& c, UserPreferences& p) {
         c.card_state = "learning";
         c.stability = 100;
         c.learning_step = 1;
         // Equal bounds pass the check of minimum against maximum and force a base of 3,000,000
         // days. That is over 8,000 years, past year 9999. The error names the fuzzed number, so
         // the expected text has to be fuzzed with the same card id.
         p.min_interval = 3'000'000;
         p.max_interval = 3'000'000;
       },
       kNow,
       TravikError::invalid_input(fmt::format("Interval of {} days is out of range", apply_fuzz(3'000'000, "card-1")))},
  };
  for (const Case& c : cases) {
    Card card = new_card();
    UserPreferences prefs = study_preferences();
    c.adjust(card, prefs);
    auto result = schedule_review(card, Rating::Good, prefs, std::nullopt, c.now);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().kind(), c.expected.kind()) << c.name;
    if (c.expected.kind() == TravikError::Kind::Serialization) {
      // Only the start of the message is compared, so the parser detail after it may vary.
      EXPECT_TRUE(result.error().message().starts_with("Failed to parse FSRS parameters: ")) << c.name;
    } else {
      EXPECT_EQ(result.error().message(), c.expected.message()) << c.name;
    }
  }
}

// A stability and difficulty of zero count as no memory state. The card gets the starting values
// of a first "good", as a new card would, but stays in review and does not go through the learning
// steps.
TEST(ScheduleReviewTest, ReviewCardWithoutMemoryStateStartsOver) {
  Card card = card_in("review", 0.0, 0.0, "2026-03-01T12:00:00", 9);
  const ScheduleResult r = schedule_ok(card, Rating::Good);
  EXPECT_EQ(r.stability, 2.3065);
  EXPECT_DOUBLE_EQ(r.difficulty, 2.118103970459015);
  EXPECT_EQ(r.card_state, CardState::Review);
}

}  // namespace
}  // namespace travik::srs
