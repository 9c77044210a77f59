/*
 * Checks how review history becomes tutoring signals, and how those signals are looked up per card
 * and summed per deck. The first group passes hand-built cards and reviews straight to
 * profile_from_history, with the time and decay given, so no clock or database is involved. The
 * second group goes through TutorService on rows added by the fixture, where the user id decides
 * which cards are visible.
 */
#include "core/ai/store/tutor_service.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/store/repos/card_repo.h"
#include "tests/ai/store/ai_store_fixture.h"
#include "tests/support/test_instants.h"

namespace travik::ai {
namespace {

using testing::AiStoreTest;
using travik::testing::kAiTestNow;

constexpr std::int64_t kDay = 86'400;

// Stability is in days here. Passing nullopt for last_review gives a card with no known last
// review, so tests of rating and duration signals need not care about elapsed time.
Card review_card(double stability, std::optional<std::string> last_review) {
  Card card;
  card.id = "c";
  card.deck_id = "d";
  card.card_state = "review";
  card.stability = stability;
  card.difficulty = 5.0;
  card.last_review = std::move(last_review);
  return card;
}

// Order matters: the last rating in the list is the most recent review. Each review lasts 1000 ms,
// so durations show no spread until a test changes one.
std::vector<Review> rated(std::initializer_list<const char*> ratings) {
  std::vector<Review> reviews;
  for (const char* rating : ratings) reviews.push_back(Review{"r", "c", "local", rating, {}, {}, {}, {}, 1000, {}});
  return reviews;
}

TEST(ProfileFromHistory, ANewCardIsNeutralWithFullRecall) {
  Card card;
  card.id = "c";
  card.card_state = "new";
  TutorProfile profile = profile_from_history(card, {}, kAiTestNow, kDefaultDecay);
  EXPECT_EQ(profile.mode, srs::TutorMode::Neutral);
  EXPECT_EQ(profile.headline, "");
  EXPECT_EQ(profile.signals.retrievability, 1.0);
  EXPECT_EQ(profile.signals.elapsed_days, 0.0);
  EXPECT_EQ(profile.signals.duration_z, 0.0);
  EXPECT_EQ(profile.signals.lapse_velocity, 0);
  EXPECT_FALSE(profile.signals.last_rating.has_value());
}

TEST(ProfileFromHistory, RecallIsNinetyPercentOneStabilityAfterTheLastReview) {
  // 2026-05-18T20:26:40Z is exactly ten days before kAiTestNow.
  auto profile = profile_from_history(review_card(10.0, "2026-05-18T20:26:40.000Z"), {}, kAiTestNow, kDefaultDecay);
  EXPECT_DOUBLE_EQ(profile.signals.elapsed_days, 10.0);
  // Stability is the time after which recall has dropped to 90 percent, so ten days at stability
  // 10 gives 0.9. The tolerance absorbs rounding in the power function.
  EXPECT_NEAR(profile.signals.retrievability, 0.9, 1e-12);
  // A last review in the future counts as none elapsed.
  auto future = profile_from_history(review_card(10.0, "2026-06-18 00:00:00"), {}, kAiTestNow, kDefaultDecay);
  EXPECT_EQ(future.signals.elapsed_days, 0.0);
  EXPECT_EQ(future.signals.retrievability, 1.0);
}

TEST(ProfileFromHistory, LapseSignalsCountAgainRatingsOfTheRecentReviews) {
  struct Case {
    const char* name;
    std::vector<Review> reviews;
    int velocity;
    int streak;
    std::optional<std::string> last;
  };
  // In "mixed", four of five ratings are again, and counting back from the end meets good after
  // two, hence 4 and 2. In the second case the two again ratings are the oldest of ten and fall
  // outside the window of eight. An unknown last rating yields no last_rating and a zero streak,
  // but the earlier again still counts.
  const Case cases[] = {
      {"mixed", rated({"again", "again", "good", "again", "again"}), 4, 2, "again"},
      {"only the last eight count",
       rated({"again", "again", "good", "good", "good", "good", "good", "good", "good", "good"}), 0, 0, "good"},
      {"upper case", rated({"good", "AGAIN"}), 1, 1, "again"},
      {"unknown rating breaks the streak", rated({"again", "skip"}), 1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    auto profile = profile_from_history(review_card(3.0, std::nullopt), c.reviews, kAiTestNow, kDefaultDecay);
    EXPECT_EQ(profile.signals.lapse_velocity, c.velocity) << c.name;
    EXPECT_EQ(profile.signals.recent_again_streak, c.streak) << c.name;
    EXPECT_EQ(profile.signals.last_rating, c.last) << c.name;
  }
}

TEST(ProfileFromHistory, DurationZScoreUsesThePopulationDeviation) {
  auto reviews = rated({"good", "good", "good"});
  reviews[2].duration_ms = 4000;
  // Mean 2000, deviation sqrt((1e6 + 1e6 + 4e6) / 3) = 1414.21..., z = sqrt(2).
  auto profile = profile_from_history(review_card(3.0, std::nullopt), reviews, kAiTestNow, kDefaultDecay);
  // The latest review is the one scored: (4000 - 2000) / 1414.21 = 1.414. A sample deviation,
  // dividing by 2 instead of 3, would give about 1.155 and fail.
  EXPECT_NEAR(profile.signals.duration_z, std::sqrt(2.0), 1e-12);
  // Equal durations have zero deviation, where a plain division would be 0 / 0, so the score is
  // expected to be 0.
  EXPECT_EQ(profile_from_history(review_card(3.0, std::nullopt), rated({"good", "good"}), kAiTestNow, kDefaultDecay)
                .signals.duration_z,
            0.0);
}

class TutorServiceTest : public AiStoreTest {};

TEST_F(TutorServiceTest, ProfilesOnlyTheUsersCards) {
  add_deck("d");
  add_card("c", "d");
  EXPECT_TRUE(TutorService(conn()).build_profile("c", "local", kAiTestNow).has_value());
  // Another user's card gives the same error as a card that does not exist, so the answer does not
  // reveal that the id is taken.
  EXPECT_EQ(TutorService(conn()).build_profile("c", "intruder", kAiTestNow).error(),
            TravikError::not_found("card", "c"));
  EXPECT_EQ(TutorService(conn()).build_profile("none", "local", kAiTestNow).error(),
            TravikError::not_found("card", "none"));
}

TEST_F(TutorServiceTest, TheFiveHardestCardsByDifficultyThenLowerStability) {
  add_deck("d");
  // id, difficulty, stability; c5 and c6 tie completely and keep their order.
  const std::tuple<const char*, double, double> cards[] = {{"c1", 3, 1}, {"c2", 9, 5}, {"c3", 9, 2}, {"c4", 1, 1},
                                                           {"c5", 7, 4}, {"c6", 7, 4}, {"c7", 2, 1}};
  for (const auto& [id, difficulty, stability] : cards) {
    add_card(id, "d");
    exec("UPDATE cards SET difficulty = " + std::to_string(difficulty) + ", stability = " + std::to_string(stability) +
         " WHERE id = '" + id + "'");
  }
  auto profile = TutorService(conn()).deck_struggle_profile("d", "local", kAiTestNow);
  ASSERT_TRUE(profile.has_value()) << profile.error().display();
  // The deck's listing order decides between c5 and c6.
  auto listed = store::CardRepo(conn()).find_by_deck("d").value();
  std::vector<std::string> tied;
  for (const Card& card : listed)
    if (card.id == "c5" || card.id == "c6") tied.push_back(card.id);
  // c3 comes before c2 because both have difficulty 9 and its stability is 2 against 5. The two
  // sevens follow, then c1 with 3, while c7 with 2 and c4 with 1 fall past the limit of five.
  EXPECT_EQ(profile->hardest_card_ids, (std::vector<std::string>{"c3", "c2", tied[0], tied[1], "c1"}));
  // The modes do not overlap, so the counts add up to all seven cards, not just the five listed.
  EXPECT_EQ(profile->remediation_count + profile->struggling_count + profile->consolidating_count +
                profile->confirming_count + profile->neutral_count,
            7);
  // Unlike build_profile, a deck seen by the wrong user is a success with an empty profile, not an
  // error.
  auto foreign = TutorService(conn()).deck_struggle_profile("d", "intruder", kAiTestNow);
  ASSERT_TRUE(foreign.has_value());
  EXPECT_TRUE(foreign->hardest_card_ids.empty());
  EXPECT_EQ(foreign->neutral_count, 0);
}

}  // namespace
}  // namespace travik::ai
