/*
 * Checks the time-driven parts of the working display: which narration tier applies, how elapsed
 * seconds are written, when the streaming caret shows, and what state a step is in. The functions
 * tested take the time or step as an argument, so no test has to wait.
 */
#include "app/ui/working/working_narration.h"

#include <gtest/gtest.h>
#include <vector>

namespace travik::ui {
namespace {

TEST(WorkingNarration, TierTakesOverExactlyAtItsThreshold) {
  const std::vector<WorkingNarration::Tier> tiers{{0, "A", false}, {8, "B", false}, {20, "C", true}};
  // A tier applies from its threshold on, so 8 already gives index 1. At -1 not even the tier at 0
  // has begun.
  const std::pair<double, std::optional<std::size_t>> cases[] = {{7.99, 0}, {8, 1},   {19.9, 1},
                                                                 {20, 2},   {500, 2}, {-1, std::nullopt}};
  for (const auto& [elapsed, expected] : cases) EXPECT_EQ(current_narration_tier(tiers, elapsed), expected) << elapsed;
}

TEST(WorkingNarration, NoTierBeforeTheFirstAndScanFromTheEndForUnsortedLists) {
  const std::vector<WorkingNarration::Tier> late{{5, "later", false}};
  EXPECT_FALSE(current_narration_tier(late, 2).has_value());
  EXPECT_FALSE(current_narration_tier({}, 2).has_value());
  const std::vector<WorkingNarration::Tier> unsorted{{10, "X", false}, {0, "Y", false}};
  // Both tiers have begun at 15; the one later in the list wins, although 10 is the closer
  // threshold.
  EXPECT_EQ(current_narration_tier(unsorted, 15), 1u);
}

TEST(WorkingNarration, ElapsedBadgeText) {
  // Seconds are cut, not rounded, and minutes never turn into hours: 3725 = 62·60 + 5.
  const std::pair<double, const char*> cases[] = {{0, "0s"},     {3, "3s"},        {59.9, "59s"},   {60, "1m 0s"},
                                                  {61, "1m 1s"}, {125.4, "2m 5s"}, {600, "10m 0s"}, {3725, "62m 5s"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(elapsed_badge_text(seconds), text) << seconds;
  // Absurd values stay safe.
  EXPECT_FALSE(elapsed_badge_text(1e300).empty());
}

TEST(WorkingNarration, CaretBlinksInStepWithTheClock) {
  const std::string caret = "\u258D";
  // The caret shows and hides in turns of 0.53 s: 0.52 is in the first turn, 0.53 starts the
  // hidden one, and 1.06 shows it again. Passing true keeps it shown throughout.
  EXPECT_EQ(streaming_caret_glyph(0.52, false), caret);
  EXPECT_EQ(streaming_caret_glyph(0.53, false), "");
  EXPECT_EQ(streaming_caret_glyph(1.06, false), caret);
  EXPECT_EQ(streaming_caret_glyph(0.53, true), caret);
}

TEST(WorkingNarration, StepStates) {
  // The arguments are the step's index and the current one: -1 means nothing has started, and a
  // current index past the last step leaves them all done.
  EXPECT_EQ(working_step_state(0, -1), StepState::pending);
  EXPECT_EQ(working_step_state(2, 2), StepState::inProgress);
  EXPECT_EQ(working_step_state(1, 2), StepState::done);
  EXPECT_EQ(working_step_state(3, 99), StepState::done);
}

}  // namespace
}  // namespace travik::ui
