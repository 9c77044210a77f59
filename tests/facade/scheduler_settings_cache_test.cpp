/*
 * Tests that parsed scheduler settings are shared while the preferences behind them stay the same,
 * and are read afresh once one of those values changes. Each test fills the cache from
 * study_preferences(), alters a copy and asks again. Equal pointers stand for reuse, and the
 * parsed values show which text was read. A failed read must give the reader's own error and leave
 * the earlier settings in place.
 */
#include "core/facade/scheduler_settings_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/srs/scheduling_fixture.h"

namespace travik::facade {
namespace {

using travik::testing::study_preferences;

// std::span has no operator==, so the steps are copied into a vector that EXPECT_EQ can compare.
std::vector<double> steps_of(std::span<const double> steps) { return {steps.begin(), steps.end()}; }

TEST(SchedulerSettingsCacheTest, TheSameValuesKeepTheSettingsAndOtherPreferencesDoNotCount) {
  SchedulerSettingsCache cache;
  UserPreferences prefs = study_preferences();
  auto first = cache.settings_for(prefs);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(steps_of((*first)->learning_steps()), (std::vector<double>{1.0, 10.0}));

  // Another user with the same values, and values the scheduler never reads.
  prefs.user_id = "someone-else";
  prefs.new_cards_per_day = 3;
  prefs.show_timer = 1;
  auto again = cache.settings_for(prefs);
  ASSERT_TRUE(again.has_value());
  // Compares the pointers, not the contents, because a second parse would give equal values too.
  EXPECT_EQ(again->get(), first->get());
}

// Each value the scheduler reads, changed: the next call reads the new one.
TEST(SchedulerSettingsCacheTest, AChangedValueIsReadAgain) {
  using Check = std::function<bool(const srs::SchedulerSettings&)>;
  struct Case {
    const char* what;
    std::function<void(UserPreferences&)> change;
    // Has to be false for the fixture's own values, since the same check must fail once the change
    // is undone.
    Check holds;
  };
  const Case cases[] = {
      {"learning steps", [](UserPreferences& p) { p.learning_steps = "[3]"; },
       [](const srs::SchedulerSettings& s) { return steps_of(s.learning_steps()) == std::vector<double>{3.0}; }},
      {"relearning steps", [](UserPreferences& p) { p.relearning_steps = "[4, 8]"; },
       [](const srs::SchedulerSettings& s) {
         return steps_of(s.relearning_steps()) == std::vector<double>{4.0, 8.0};
       }},
      // A 19-weight vector is padded with a decay of 0.5.
      {"weights",
       [](UserPreferences& p) {
         // The text holds no decay, so 0.5 can only come from the padding, while 0.4 as the first
         // weight shows that the text itself was read.
         p.fsrs_parameters = "[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,0.29,2.61,0,0]";
       },
       [](const srs::SchedulerSettings& s) { return s.decay() == 0.5 && s.weights()[0] == 0.4; }},
      {"desired retention", [](UserPreferences& p) { p.desired_retention = 0.8; },
       [](const srs::SchedulerSettings& s) { return s.desired_retention() == 0.8; }},
      {"min interval", [](UserPreferences& p) { p.min_interval = 5; },
       [](const srs::SchedulerSettings& s) { return s.min_interval() == 5; }},
      {"max interval", [](UserPreferences& p) { p.max_interval = 30; },
       [](const srs::SchedulerSettings& s) { return s.max_interval() == 30; }},
      {"leech threshold", [](UserPreferences& p) { p.leech_threshold = 2; },
       [](const srs::SchedulerSettings& s) { return s.leech_threshold() == 2; }},
  };
  for (const auto& c : cases) {
    // A new cache for each case, so settings kept by one cannot answer the next.
    SchedulerSettingsCache cache;
    UserPreferences prefs = study_preferences();
    // Fills the cache first, so the call after the change has old settings it could return by
    // mistake.
    ASSERT_TRUE(cache.settings_for(prefs).has_value()) << c.what;
    c.change(prefs);
    auto changed = cache.settings_for(prefs);
    ASSERT_TRUE(changed.has_value()) << c.what;
    EXPECT_TRUE(c.holds(**changed)) << c.what;
    // And back: the first values are read again, not the changed ones kept.
    auto restored = cache.settings_for(study_preferences());
    ASSERT_TRUE(restored.has_value()) << c.what;
    EXPECT_FALSE(c.holds(**restored)) << c.what;
  }
}

TEST(SchedulerSettingsCacheTest, UnreadableWeightsFailAsTheReadDoesAndKeepNothing) {
  SchedulerSettingsCache cache;
  auto kept = cache.settings_for(study_preferences());
  ASSERT_TRUE(kept.has_value());

  UserPreferences broken = study_preferences();
  broken.fsrs_parameters = "not json";
  // The uncached read supplies the expected error, so this test does not fix its wording.
  const auto expected = srs::SchedulerSettings::read(broken);
  ASSERT_FALSE(expected.has_value());
  // The second round would catch a failure that was kept as if it were a result.
  for (int call = 0; call < 2; ++call) {
    auto failed = cache.settings_for(broken);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), expected.error());
  }
  auto after = cache.settings_for(study_preferences());
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->get(), kept->get());
}

}  // namespace
}  // namespace travik::facade
