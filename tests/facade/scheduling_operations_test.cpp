/*
 * Exercises the scheduling calls of the database facade: interval previews, reading, resetting and
 * fitting the weights, the retention forecast and the per-card snapshot. The fixture tests seed
 * rows with SQL, call db_ and compare the answer with the stored columns or with the scheduler
 * called directly. Previews, forecasts and snapshots are given the current time, so their results
 * do not hang on the clock. The building of review histories for the fit is tested on plain
 * values, without a database.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "core/facade/fit_histories.h"
#include "core/srs/fsrs.h"
#include "core/srs/interval_preview.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

const std::vector<double> kDefaults(srs::kDefaultWeights.begin(), srs::kDefaultWeights.end());
// Compared with the stored column character by character, so a change in digits, spacing or number
// formatting fails the reset test. It has to list the same 21 weights as kDefaults.
constexpr const char* kDefaultsText =
    "[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,0.2629,1.6483,"
    "0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]";

// 2026-03-10T12:00:00Z.
constexpr int64_t kNowUnix = 1773144000;

// Adds deck 'D' to the facade fixture, which has to exist before add_history puts cards into it.
class SchedulingOperationsTest : public testing::FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    exec("INSERT INTO decks (id, user_id, name) VALUES ('D', 'local', 'Deck')");
  }

  // `cards` cards with `per_card` answers each, one a day from 2026-01-01,
  // every fourth one "again"; `bad` further answers with an unknown rating.
  void add_history(int cards, int per_card, int bad = 0) {
    // Review i goes to card i % cards on day i / cards, and the extra i minutes give each one its
    // own time. With 12 cards, review 15 belongs to h3, falls on 2026-01-02 at 00:15 and is
    // "again", as 15 % 4 = 3. Both counts must be at least 1, because each recursion yields row 0
    // before its limit is tested.
    exec(fmt::format(R"(
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0} - 1)
        INSERT INTO cards (id, deck_id, front_content, back_content) SELECT 'h' || i, 'D', 'q', 'a' FROM n;
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0} * {1} - 1)
        INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at)
          SELECT 'r' || i, 'h' || (i % {0}), 'local', CASE WHEN i % 4 = 3 THEN 'again' ELSE 'good' END,
                 strftime('%Y-%m-%dT%H:%M:%S', '2026-01-01', '+' || (i / {0}) || ' days', '+' || i || ' minutes')
          FROM n;)",
                     cards, per_card));
    // The day runs from 1 to 9 and then starts over, which keeps it to the single digit the date
    // text has room for. The ids stay distinct through i.
    for (int i = 0; i < bad; ++i) {
      exec(
          fmt::format("INSERT INTO reviews (id, card_id, user_id, rating, reviewed_at) "
                      "VALUES ('bad{0}', 'h0', 'local', 'so-so', '2026-02-0{1}T00:00:00')",
                      i, i % 9 + 1));
    }
  }

  // Reads the column itself, so a test sees the text as written and not what parsing makes of it.
  std::string stored_weights(const std::string& user_id) {
    return text("SELECT fsrs_parameters FROM user_preferences WHERE user_id = '" + user_id + "'");
  }
};

TEST(FitHistories, ElapsedDaysFollowTheReviewTimesOrTheRecordedInterval) {
  auto review = [](std::string card, std::string rating, std::optional<std::string> at,
                   std::optional<int32_t> interval_before = std::nullopt) {
    Review r;
    r.card_id = std::move(card);
    r.rating = std::move(rating);
    r.reviewed_at = std::move(at);
    r.interval_before = interval_before;
    return r;
  };
  using srs::Rating;
  // The cards are interleaved on purpose: each gap has to be measured within one card, not from
  // the row before.
  const std::vector<Review> log = {
      review("a", "good", "2026-01-01T00:00:00.900Z"),
      review("b", "Again", "2026-01-01 08:00:00"),      // rating read in any case
      review("a", "bogus", "2026-01-01T06:00:00"),      // left out: its time is not remembered
      review("a", "hard", "2026-01-02T12:00:00.100Z"),  // 1.5 days less a second, cut to whole seconds
      review("b", "good", "yesterday", 3),              // unreadable time: interval_before
      review("b", "easy", "2026-01-01T20:00:00"),       // from b's last readable time
      review("b", "good", std::nullopt, 0),             // below 1 counts 0
      review("b", "good", "garbled"),                   // neither: 1
      review("a", "good", "2026-01-01T00:00:00"),       // earlier than the last: never negative
      review("c", "easy", std::nullopt, 9),             // a card's first review is always 0
  };
  // One history per card, in the order in which the cards first appear: a, b, c.
  auto histories = card_histories_for_fit(log);
  ASSERT_EQ(histories.size(), 3u);

  using Entries = std::vector<std::pair<double, Rating>>;
  // Pairs compare with == member by member, so the day counts below have to match exactly.
  auto entries = [](const std::vector<srs::HistoryEntry>& history) {
    Entries out;
    for (const auto& entry : history) out.emplace_back(entry.elapsed_days, entry.rating);
    return out;
  };
  // From 00:00:00.900 to 12:00:00.100 the next day is 129599.2 seconds, cut to 129599 = 86400 +
  // 43199. Had the "bogus" answer's 06:00 been remembered, the gap would be about 1.25 days
  // instead.
  EXPECT_EQ(entries(histories[0]),
            (Entries{{0.0, Rating::Good}, {(86400.0 + 43199.0) / 86400.0, Rating::Hard}, {0.0, Rating::Good}}));
  // The half day is 08:00 to 20:00 on January 1: the answer with the unreadable time in between
  // adds its 3 days but does not move the starting point.
  EXPECT_EQ(
      entries(histories[1]),
      (Entries{
          {0.0, Rating::Again}, {3.0, Rating::Good}, {0.5, Rating::Easy}, {0.0, Rating::Good}, {1.0, Rating::Good}}));
  EXPECT_EQ(entries(histories[2]), (Entries{{0.0, Rating::Easy}}));
}

TEST_F(SchedulingOperationsTest, PreviewUsesTheGivenUsersPreferencesAndReportsAMissingCard) {
  // Only 'patient' gets a settings row, so 'local' covers the fallback to the default preferences.
  exec(R"(INSERT INTO cards (id, deck_id, front_content, back_content, card_state) VALUES ('n1', 'D', 'q', 'a', 'new');
          INSERT INTO user_preferences (user_id, learning_steps, fsrs_parameters)
            VALUES ('patient', '[30, 120]', '[]');)");
  const std::string now = "2026-03-10T12:00:00Z";
  // The outer value tells whether the query worked and the inner one whether the card exists,
  // hence the two checks below.
  auto card = db_->with_store([](store::Connection conn) { return lift(store::CardRepo(conn).find_by_id("n1")); });
  ASSERT_TRUE(card.has_value() && card->has_value());

  for (const std::string user : {"local", "patient"}) {
    SCOPED_TRACE(user);
    // The return type is spelled out because the two return statements yield different types, from
    // which none could be deduced.
    auto preferences = db_->with_store([&](store::Connection conn) -> FfiResult<UserPreferences> {
      auto row = lift(store::PrefsRepo(conn).find_by_user(user));
      if (!row) return ffi_fail(row.error());
      return row->value_or(store::default_preferences(user));
    });
    ASSERT_TRUE(preferences.has_value());
    // The expected intervals come from the scheduler itself, so this checks which card,
    // preferences and time the facade passes on, not the arithmetic.
    auto expected = srs::preview_intervals(**card, *preferences, now);
    ASSERT_TRUE(expected.has_value());

    auto preview = db_->preview_intervals("n1", user, now);
    ASSERT_TRUE(preview.has_value()) << preview.error().display();
    EXPECT_EQ(preview->again, expected->again);
    EXPECT_EQ(preview->hard, expected->hard);
    EXPECT_EQ(preview->good, expected->good);
    EXPECT_EQ(preview->easy, expected->easy);
  }
  // Without a difference between the users, the loop above would also pass if the user id were
  // ignored.
  EXPECT_NE(db_->preview_intervals("n1", "patient", now)->again, db_->preview_intervals("n1", "local", now)->again);

  auto missing = db_->preview_intervals("nope", "local", now);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().display(), "Not found: Card with id 'nope'");
}

TEST_F(SchedulingOperationsTest, WeightsDefaultWithoutARowAndAnUnreadableVectorIsADatabaseError) {
  EXPECT_EQ(db_->get_fsrs_parameters("nobody"), kDefaults);
  // Reading the defaults must not create a settings row as a side effect.
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_preferences"), 0);

  exec("INSERT INTO user_preferences (user_id, fsrs_parameters) VALUES ('local', 'not json')");
  auto unreadable = db_->get_fsrs_parameters("local");
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_EQ(unreadable.error().kind(), FfiError::Kind::Database);
  // Only the start is compared, which leaves the parser's own detail after the colon free to vary.
  EXPECT_TRUE(unreadable.error().message().starts_with("Serialization: Failed to parse FSRS parameters: "))
      << unreadable.error().message();
}

TEST_F(SchedulingOperationsTest, ResetStoresTheDefaultVectorTextAndKeepsTheOtherSettings) {
  // 'fresh' has no row yet, so the reset has to create one; 'local' below covers the update of an
  // existing row.
  EXPECT_EQ(db_->reset_fsrs_parameters("fresh"), kDefaults);
  EXPECT_EQ(stored_weights("fresh"), kDefaultsText);
  EXPECT_EQ(db_->get_fsrs_parameters("fresh"), kDefaults);

  // The old vector is unreadable, which shows that a reset does not depend on parsing what it
  // replaces.
  exec("INSERT INTO user_preferences (user_id, new_cards_per_day, fsrs_parameters) VALUES ('local', 7, 'not json')");
  EXPECT_EQ(db_->reset_fsrs_parameters("local"), kDefaults);
  EXPECT_EQ(stored_weights("local"), kDefaultsText);
  EXPECT_EQ(count("SELECT new_cards_per_day FROM user_preferences WHERE user_id = 'local'"), 7);
}

TEST_F(SchedulingOperationsTest, OptimizationNeedsAHundredReadableAnswersAndThenLeavesTheWeightsAlone) {
  exec("INSERT INTO user_preferences (user_id, fsrs_parameters) VALUES ('local', '[]')");
  // 9 * 11 = 99 is one short of the limit. Counting the 5 unknown ratings would give 104 and let
  // the fit run, so the 99 in the error shows that they are dropped before the count is checked.
  add_history(9, 11, /*bad=*/5);  // 99 readable answers
  auto refused = db_->optimize_fsrs_parameters("local");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), FfiError::invalid_input("Need at least 100 reviews for optimization, got 99"));
  EXPECT_EQ(stored_weights("local"), "[]");
}

TEST_F(SchedulingOperationsTest, OptimizationStoresTheFittedVectorAndKeepsTheOtherSettings) {
  // 12 * 10 = 120 answers, of which two are handed to another user below, leaving the 118 expected
  // in review_count.
  add_history(12, 10);
  exec("INSERT INTO user_preferences (user_id, new_cards_per_day, fsrs_parameters) VALUES ('local', 9, '[]')");
  // Another user's answers are not part of the fit.
  exec("UPDATE reviews SET user_id = 'someone-else' WHERE id IN ('r0', 'r1')");

  auto result = db_->optimize_fsrs_parameters("local");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->review_count, 118);
  ASSERT_EQ(result->parameters.size(), 21u);
  // Only the range is checked, so the fit may stop early without breaking the test.
  EXPECT_GE(result->epochs_run, 1);
  EXPECT_LE(result->epochs_run, 100);
  EXPECT_TRUE(std::isfinite(result->initial_loss));
  // Strictly less: a fit that returned its starting weights would fail here.
  EXPECT_LT(result->final_loss, result->initial_loss);
  EXPECT_NE(result->parameters, kDefaults);

  // The stored text reads back to exactly the returned weights.
  auto stored = nlohmann::json::parse(stored_weights("local"));
  // Exact equality of doubles, so the text must carry enough digits for each weight to survive the
  // round trip.
  EXPECT_EQ(stored.get<std::vector<double>>(), result->parameters);
  EXPECT_EQ(db_->get_fsrs_parameters("local"), result->parameters);
  EXPECT_EQ(count("SELECT new_cards_per_day FROM user_preferences WHERE user_id = 'local'"), 9);
}

TEST_F(SchedulingOperationsTest, OptimizationCreatesTheSettingsRowWhenThereIsNone) {
  // 10 * 10 is exactly the limit, so this also shows that 100 answers are enough.
  add_history(10, 10);
  auto result = db_->optimize_fsrs_parameters("local");
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->review_count, 100);
  EXPECT_EQ(db_->get_fsrs_parameters("local"), result->parameters);
  // The new row must take the default for a setting the fit does not deal with.
  EXPECT_EQ(count("SELECT new_cards_per_day FROM user_preferences WHERE user_id = 'local'"),
            store::default_preferences("local").new_cards_per_day);
}

TEST_F(SchedulingOperationsTest, ForecastHasAPointPerDayAndAGoalOnlyForADeckWithOne) {
  // Faded ten days ago with a one-day memory, and a solid one-day-old memory.
  exec(R"(UPDATE decks SET target_date = '2026-03-20', target_retention = 0.85 WHERE id = 'D';
          INSERT INTO decks (id, user_id, name) VALUES ('E', 'local', 'Other');
          INSERT INTO cards (id, deck_id, front_content, back_content, card_state, stability, last_review) VALUES
            ('weak', 'D', 'q', 'a', 'review', 1.0, '2026-02-28T12:00:00'),
            ('strong', 'E', 'q', 'a', 'review', 1000.0, '2026-03-09T12:00:00'),
            ('fresh', 'D', 'q', 'a', 'new', 0.0, NULL);)");
  // A horizon of 30 gives 31 points, because day 0 is today and day 30 is included. Of the three
  // cards only 'weak' is at risk: ten days have passed on a stability of 1, against one day on
  // 1000 for 'strong', and 'fresh' has never been reviewed.
  auto all = db_->get_retention_forecast("local", std::nullopt, 30, kNowUnix);
  ASSERT_TRUE(all.has_value()) << all.error().display();
  ASSERT_EQ(all->points.size(), 31u);
  for (uint32_t day = 0; day < 31; ++day) EXPECT_EQ(all->points[day].day_offset, day);
  EXPECT_EQ(all->points[0].cards_below_threshold, 1u);
  EXPECT_LT(all->points[0].avg_retention, 1.0);
  EXPECT_EQ(all->at_risk_card_ids, (std::vector<std::string>{"weak"}));
  EXPECT_DOUBLE_EQ(all->threshold, 0.9);
  // Deck 'D' has a goal, but a forecast over all decks does not report it.
  EXPECT_EQ(all->goal, std::nullopt);

  // Five days from March 10 end on the 15th, before the target date of the 20th, so the goal's
  // projection has to reach past the points returned.
  auto deck = db_->get_retention_forecast("local", std::string("D"), 5, kNowUnix);
  ASSERT_TRUE(deck.has_value());
  EXPECT_EQ(deck->points.size(), 6u);
  ASSERT_TRUE(deck->goal.has_value());
  EXPECT_EQ(deck->goal->target_date, "2026-03-20");
  EXPECT_FALSE(deck->goal->on_track);
  EXPECT_LT(deck->goal->projected_retention_at_target, 0.85);
}

TEST_F(SchedulingOperationsTest, SnapshotHasAStarPerActiveCardWithItsMemoryState) {
  exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('E', 'local', 'Other');
          INSERT INTO cards (id, deck_id, front_content, back_content, card_state, stability, difficulty, lapses,
                             last_review, suspended) VALUES
            ('r', 'D', 'q', 'a', 'review', 10.0, 4.5, 2, '2026-03-10T12:00:00', 0),
            ('n', 'E', 'q', 'a', 'new', 0.0, 0.0, 0, NULL, 0),
            ('s', 'D', 'q', 'a', 'review', 10.0, 4.5, 0, '2026-03-01T12:00:00', 1);)");
  // The suspended card 's' gets no star, which leaves two of the three.
  auto stars = db_->get_card_retention_snapshot("local", std::nullopt, kNowUnix);
  ASSERT_TRUE(stars.has_value()) << stars.error().display();
  ASSERT_EQ(stars->size(), 2u);
  // The order of the stars is not part of what is tested, so each is picked by its card id.
  const FfiCardRetention& reviewed = stars->at(0).card_id == "r" ? stars->at(0) : stars->at(1);
  const FfiCardRetention& unseen = stars->at(0).card_id == "n" ? stars->at(0) : stars->at(1);
  EXPECT_EQ(reviewed.deck_id, "D");
  EXPECT_DOUBLE_EQ(reviewed.retrievability, 1.0);  // reviewed just now
  EXPECT_DOUBLE_EQ(reviewed.forgetting, 0.0);
  EXPECT_DOUBLE_EQ(reviewed.stability, 10.0);
  EXPECT_DOUBLE_EQ(reviewed.difficulty, 4.5);
  EXPECT_EQ(reviewed.lapses, 2);
  EXPECT_FALSE(reviewed.is_new);
  EXPECT_EQ(unseen.deck_id, "E");
  EXPECT_TRUE(unseen.is_new);

  // The deck filter leaves only the new card, since the other two are in 'D'.
  auto deck = db_->get_card_retention_snapshot("local", std::string("E"), kNowUnix);
  ASSERT_TRUE(deck.has_value());
  ASSERT_EQ(deck->size(), 1u);
  EXPECT_EQ(deck->front().card_id, "n");
}

TEST_F(SchedulingOperationsTest, APoisonedLockFailsEveryOperationWithTheLockText) {
  // An exception that escapes the callback still reaches the caller, but it also marks the lock as
  // poisoned for all the calls below.
  EXPECT_THROW(db_->with_store([](store::Connection) { throw std::runtime_error("boom"); }), std::runtime_error);
  const FfiError poisoned = FfiError::database("Lock error: poisoned lock: another task failed inside");
  // No card 'c' exists, yet the lock error is expected and not "Not found": the lock is checked
  // before anything is looked up.
  EXPECT_EQ(db_->preview_intervals("c", "local", "2026-03-10T12:00:00").error(), poisoned);
  EXPECT_EQ(db_->get_fsrs_parameters("local").error(), poisoned);
  EXPECT_EQ(db_->reset_fsrs_parameters("local").error(), poisoned);
  EXPECT_EQ(db_->optimize_fsrs_parameters("local").error(), poisoned);
  EXPECT_EQ(db_->get_retention_forecast("local", std::nullopt, 30, kNowUnix).error(), poisoned);
  EXPECT_EQ(db_->get_card_retention_snapshot("local", std::nullopt, kNowUnix).error(), poisoned);
}

}  // namespace
}  // namespace travik::facade
