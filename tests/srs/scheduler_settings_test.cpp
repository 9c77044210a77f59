/*
 * Checks the settings that SchedulerSettings::read builds from the texts in the preferences:
 * weights, step lists and the factors of the forgetting curve. Unreadable weights fail the read,
 * while unreadable step lists fall back to a default. schedule_review takes either the settings or
 * the preferences themselves, and the last test requires both ways to give equal results, errors
 * included.
 */
#include "core/srs/scheduler_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/srs/state_machine.h"
#include "tests/support/srs/scheduling_fixture.h"

namespace travik::srs {
namespace {

using testing::card_in;
using testing::new_card;
using testing::study_preferences;

// Copies the steps into a vector, since std::span has no equality operator to compare with the
// expected lists.
std::vector<double> as_vector(std::span<const double> steps) { return {steps.begin(), steps.end()}; }

TEST(SchedulerSettingsTest, ReadsWeightsAndStepLists) {
  struct Case {
    const char* name;
    const char* weights;
    const char* learning;
    const char* relearning;
    double w0;
    double decay;
    std::vector<double> learning_steps;
    std::vector<double> relearning_steps;
  };
  // With 19 weights the missing decay becomes 0.5, not the 0.1542 of the defaults, while an empty
  // weight list yields the defaults as a whole. A step list of "[]" is readable and stays empty.
  // Unreadable text gives [1, 10] for both lists, even for relearning, whose stored default is
  // [10].
  const Case cases[] = {
      {"stored defaults", testing::kDefaultWeightsJson, "[1, 10]", "[10]", 0.212, 0.1542, {1, 10}, {10}},
      {"19 weights padded",
       "[0.4,1.2,3.1,15.6,7.1,0.5,1.4,0.004,1.5,0.11,1.0,1.9,0.11,0.29,2.2,0.23,2.9,0.51,0.66]",
       " [ 2 , 5.5 ] ",
       "[]",
       0.4,
       0.5,
       {2, 5.5},
       {}},
      {"unreadable steps", "[]", "one, ten", "[\"x\"]", 0.212, 0.1542, {1, 10}, {1, 10}},
  };
  for (const Case& c : cases) {
    UserPreferences prefs = study_preferences();
    prefs.fsrs_parameters = c.weights;
    prefs.learning_steps = c.learning;
    prefs.relearning_steps = c.relearning;
    auto settings = SchedulerSettings::read(prefs);
    ASSERT_TRUE(settings.has_value()) << c.name;
    EXPECT_EQ(settings->weights()[0], c.w0) << c.name;
    EXPECT_EQ(settings->decay(), c.decay) << c.name;
    EXPECT_EQ(as_vector(settings->learning_steps()), c.learning_steps) << c.name;
    EXPECT_EQ(as_vector(settings->relearning_steps()), c.relearning_steps) << c.name;
  }
}

TEST(SchedulerSettingsTest, UnreadableWeightsFailTheRead) {
  UserPreferences prefs = study_preferences();
  prefs.fsrs_parameters = "oops";
  auto settings = SchedulerSettings::read(prefs);
  ASSERT_FALSE(settings.has_value());
  EXPECT_EQ(settings.error().kind(), TravikError::Kind::Serialization);
  // Only the start of the message is compared, because the details of the parse error follow it.
  EXPECT_TRUE(settings.error().message().starts_with("Failed to parse FSRS parameters: "));
}

TEST(SchedulerSettingsTest, CurveFactorsFollowTheDecayAndRetention) {
  UserPreferences prefs = study_preferences();
  // Decay 0.5: F = 0.9^-2 - 1 = 19/81.
  prefs.fsrs_parameters = "[0.4,1.2,3.1,15.6,7.1,0.5,1.4,0.004,1.5,0.11,1.0,1.9,0.11,0.29,2.2,0.23,2.9,0.51,0.66]";
  auto settings = SchedulerSettings::read(prefs);
  ASSERT_TRUE(settings.has_value());
  EXPECT_NEAR(settings->forgetting_factor(), 19.0 / 81.0, 1e-15);
  // At 90 % retention the interval equals the stability.
  EXPECT_NEAR(settings->retention_factor() / settings->forgetting_factor(), 1.0, 1e-12);
  // A lower target stretches the interval: 0.5625 / 0.2346 is about 2.4, so a stability of 10 days
  // would give about 24 days before any rounding or fuzz. The forgetting factor itself depends on
  // the decay alone.
  prefs.desired_retention = 0.8;
  settings = SchedulerSettings::read(prefs);
  ASSERT_TRUE(settings.has_value());
  EXPECT_NEAR(settings->retention_factor(), 1.0 / 0.64 - 1.0, 1e-15);  // 0.8^-2 - 1
}

TEST(SchedulerSettingsTest, AnEmptyStepListIsTakenUnscaled) {
  UserPreferences prefs = study_preferences();
  prefs.learning_steps = "[]";
  auto settings = SchedulerSettings::read(prefs);
  ASSERT_TRUE(settings.has_value());
  // Six lapses would double stored steps; the stand-in [1, 10] is not scaled.
  Card card = card_in("learning", 2.0, 5.0, "2026-03-10T11:00:00", 0, 0);
  // Were the list scaled, the two due times below would be 2 and 20 minutes after the answer
  // instead of 1 and 10.
  card.lapses = 6;
  auto again = schedule_review(card, Rating::Again, *settings, std::nullopt, "2026-03-10T12:00:00");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->due_timestamp, "2026-03-10T12:01:00");
  auto good = schedule_review(card, Rating::Good, *settings, std::nullopt, "2026-03-10T12:00:00");
  // Good moves the card from step 0 to step 1, so it is due after the second entry of the list, 10
  // minutes.
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->due_timestamp, "2026-03-10T12:10:00");
}

// One read serves many answers: each gives what the stored texts give.
TEST(SchedulerSettingsTest, ReusedSettingsScheduleLikeTheStoredTexts) {
  UserPreferences prefs = study_preferences();
  prefs.learning_steps = "[1, 10, 60]";
  prefs.leech_threshold = 4;
  auto settings = SchedulerSettings::read(prefs);
  ASSERT_TRUE(settings.has_value());
  // Covers the four states, times with and without a zone, and a review answered again on the same
  // day. Card f has an unreadable last review time and card g a state text that doesn't parse, so
  // failing or degraded paths are compared as well.
  std::vector<Card> cards = {
      new_card("a"),
      card_in("learning", 2.3, 5.0, "2026-03-10T11:00:00", 0, 1, "b"),
      card_in("relearning", 4.0, 7.0, "2026-03-10T11:50:00", 30, 0, "c"),
      card_in("review", 12.0, 5.0, "2026-03-01T09:00:00Z", 12, 0, "d"),
      card_in("review", 40.0, 3.0, "2026-03-10T08:00:00.250Z", 40, 0, "e"),
      card_in("review", 12.0, 5.0, "yesterday", 12, 0, "f"),
      card_in("Review", 12.0, 5.0, "2026-03-01T09:00:00Z", 12, 0, "g"),
  };
  // One more lapse reaches the leech threshold of 4 set above, so the Again answer to this card
  // crosses it.
  cards[4].lapses = 3;
  for (const Card& card : cards) {
    for (Rating rating : {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy}) {
      for (std::optional<int32_t> answer_ms : {std::optional<int32_t>{}, std::optional<int32_t>{1200}}) {
        // The whole results are compared, not just the due times. Both calls get the same fixed
        // current time, and the settings object is reused for all 7 x 4 x 2 = 56 combinations, so
        // an answer that altered it would show up in a later one.
        const auto from_texts = schedule_review(card, rating, prefs, answer_ms, "2026-03-10T12:00:00Z");
        const auto from_settings = schedule_review(card, rating, *settings, answer_ms, "2026-03-10T12:00:00Z");
        EXPECT_EQ(from_settings, from_texts) << card.id << " " << grade(rating);
      }
    }
  }
}

}  // namespace
}  // namespace travik::srs
