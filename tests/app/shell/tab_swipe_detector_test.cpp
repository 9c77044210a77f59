/*
 * Feeds made-up scroll events to the swipe detector and checks which tab switches it reports. Each
 * test describes a gesture as a list of steps, which a helper turns into timed events and hands to
 * one detector in order, collecting one answer per event. The detector keeps the running sums and
 * the time of the last switch between events, so the order of the steps matters and independent
 * cases need a new detector.
 */
#include "app/shell/tab_swipe_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Step {
  ScrollPhase phase;
  double dx;
  double dy;
  std::chrono::milliseconds at = 0ms;
  bool precise = true;
  bool eligible = true;
};

// The directions reported, one entry per event (nothing when none).
std::vector<std::optional<TabSwipeDirection>> run(TabSwipeDetector& detector, const std::vector<Step>& steps) {
  // Event times count from a fixed point 10 seconds after the clock's epoch, never from the real
  // clock, so the timing is the same on every run.
  const Clock::time_point start{};
  std::vector<std::optional<TabSwipeDirection>> reports;
  for (const Step& step : steps) {
    reports.push_back(detector.handle({step.precise, step.phase, step.dx, step.dy, step.eligible, start + 10s + step.at}));
  }
  return reports;
}

int swipe_count(const std::vector<std::optional<TabSwipeDirection>>& reports) {
  int count = 0;
  for (const auto& report : reports) count += report.has_value() ? 1 : 0;
  return count;
}

TEST(TabSwipeDetectorTest, RecognisesOneSwipePerGestureAtTheThreshold) {
  TabSwipeDetector detector;
  auto reports = run(detector, {{ScrollPhase::began, -30, 0},
                                {ScrollPhase::changed, -30, 0},
                                {ScrollPhase::changed, -20, 0},   // sum 80: switches here
                                {ScrollPhase::changed, -50, 0},
                                {ScrollPhase::ended, 0, 0},
                                {ScrollPhase::none, -200, 0}});   // momentum
  // The sum reaches -80 at the third event, and a negative sum means the next tab. Neither the
  // further -50 nor the momentum of -200 after the end may report a second switch.
  EXPECT_EQ(reports[2], TabSwipeDirection::next);
  EXPECT_EQ(swipe_count(reports), 1);

  TabSwipeDetector other;
  EXPECT_EQ(run(other, {{ScrollPhase::began, 90, 0}})[0], TabSwipeDirection::previous);
}

TEST(TabSwipeDetectorTest, DecisionRules) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int swipes;
  };
  // Sideways movement must clearly outweigh the vertical: 90 against 60, a ratio of 1.5, is not
  // enough, but 10 more makes it 100 against 60 and switches. A gesture that starts vertically,
  // 0.4 against 1.5, is lost for good, even when 200 sideways follow.
  const std::vector<Case> cases = {
      {"mouse wheel never switches",
       {{ScrollPhase::began, 500, 0, 0ms, false}, {ScrollPhase::changed, 500, 0, 0ms, false}}, 0},
      {"h 90 v 60 neither switches nor gives up",
       {{ScrollPhase::began, 90, 60}, {ScrollPhase::changed, 0, 0}}, 0},
      {"h 90 v 60 then more sideways switches",
       {{ScrollPhase::began, 90, 60}, {ScrollPhase::changed, 10, 0}}, 1},
      {"vertical start gives the gesture up",
       {{ScrollPhase::began, 0.4, 1.5}, {ScrollPhase::changed, 200, 0}}, 0},
      {"gesture over sideways content",
       {{ScrollPhase::began, 100, 0, 0ms, true, false}}, 0},
      {"events without a live gesture",
       {{ScrollPhase::changed, 100, 0}}, 0},
  };
  for (const Case& c : cases) {
    TabSwipeDetector detector;
    EXPECT_EQ(swipe_count(run(detector, c.steps)), c.swipes) << c.name;
  }
}

TEST(TabSwipeDetectorTest, CooldownDropsDeltasInsteadOfSavingThem) {
  TabSwipeDetector detector;
  // The switch at 0 ms starts a pause of 400 ms. The 70 at 100 ms and at 300 ms are dropped, yet
  // their gesture stays alive. At exactly 400 ms counting begins at 70, below the threshold, and
  // 10 more reach 80. Had the dropped movement been saved, the event at 400 ms would already have
  // switched.
  auto reports = run(detector, {{ScrollPhase::began, 80, 0, 0ms},
                                {ScrollPhase::ended, 0, 0, 50ms},
                                {ScrollPhase::began, 70, 0, 100ms},     // dropped: inside 0.4 s
                                {ScrollPhase::changed, 70, 0, 300ms},   // dropped
                                {ScrollPhase::changed, 70, 0, 400ms},   // counts: 70
                                {ScrollPhase::changed, 10, 0, 450ms}});  // 80: switches
  EXPECT_EQ(reports[0], TabSwipeDirection::previous);
  EXPECT_FALSE(reports[3].has_value());
  EXPECT_FALSE(reports[4].has_value());
  EXPECT_EQ(reports[5], TabSwipeDirection::previous);
}

}  // namespace
}  // namespace travik::app
