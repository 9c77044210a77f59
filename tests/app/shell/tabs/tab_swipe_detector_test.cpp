/*
 * Feeds the swipe detector scripted scroll events and checks when a sideways gesture turns into a
 * tab switch. A test writes its gesture as Steps, and run passes them to handle in order with
 * made-up times, so nothing waits on a real clock. The detector remembers earlier events, such as
 * the distance so far, a gesture given up and the last switch, so each table case starts with a
 * new one.
 */
#include "app/shell/tabs/tab_swipe_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace travik::app {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The defaults describe a precise event at time zero that may switch tabs; a case spells out only
// what it varies.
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
  // A step at 400ms carries the clock's epoch plus 10.4 s, so gaps and cooldowns are exact however
  // slowly the test runs.
  const Clock::time_point start{};
  std::vector<std::optional<TabSwipeDirection>> reports;
  for (const Step& step : steps) {
    reports.push_back(
        detector.handle({step.precise, step.phase, step.dx, step.dy, step.eligible, start + 10s + step.at}));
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
  // Negative dx leads to the next tab. The sum runs -30, -60, -80 and reports on the third event;
  // after that neither the further -50 nor the momentum's -200 may report again.
  auto reports = run(detector, {{ScrollPhase::began, -30, 0},
                                {ScrollPhase::changed, -30, 0},
                                {ScrollPhase::changed, -20, 0},  // sum 80: switches here
                                {ScrollPhase::changed, -50, 0},
                                {ScrollPhase::ended, 0, 0},
                                {ScrollPhase::momentum, -200, 0}});
  EXPECT_EQ(reports[2], TabSwipeDirection::next);
  EXPECT_EQ(swipe_count(reports), 1);

  TabSwipeDetector other;
  // Positive dx leads to the previous tab, and the began event's own delta counts, so 90 switches
  // at once.
  EXPECT_EQ(run(other, {{ScrollPhase::began, 90, 0}})[0], TabSwipeDirection::previous);
}

TEST(TabSwipeDetectorTest, DecisionRules) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int swipes;
  };
  // Passing 80 is not enough; the sideways sum must also clearly outweigh the vertical one. 90
  // against 60 stays undecided, and 10 more makes it 100 against 60, which switches. A vertical
  // start of only 1.5 already gives the gesture up, so the 200 after it is ignored.
  const std::vector<Case> cases = {
      {"mouse wheel never switches",
       {{ScrollPhase::began, 500, 0, 0ms, false}, {ScrollPhase::changed, 500, 0, 0ms, false}},
       0},
      {"h 90 v 60 neither switches nor gives up", {{ScrollPhase::began, 90, 60}, {ScrollPhase::changed, 0, 0}}, 0},
      {"h 90 v 60 then more sideways switches", {{ScrollPhase::began, 90, 60}, {ScrollPhase::changed, 10, 0}}, 1},
      {"vertical start gives the gesture up", {{ScrollPhase::began, 0.4, 1.5}, {ScrollPhase::changed, 200, 0}}, 0},
      {"gesture over sideways content", {{ScrollPhase::began, 100, 0, 0ms, true, false}}, 0},
      {"events without a live gesture", {{ScrollPhase::changed, 100, 0}}, 0},
  };
  for (const Case& c : cases) {
    TabSwipeDetector detector;
    EXPECT_EQ(swipe_count(run(detector, c.steps)), c.swipes) << c.name;
  }
}

TEST(TabSwipeDetectorTest, CooldownDropsDeltasInsteadOfSavingThem) {
  TabSwipeDetector detector;
  // Had the two dropped 70s been saved, the event at 400ms would bring the sum to 210 and switch
  // there. Instead it starts from 70, which also shows that the cooldown is over at exactly 400ms
  // and that a gesture begun inside it can still switch.
  auto reports = run(detector, {{ScrollPhase::began, 80, 0, 0ms},
                                {ScrollPhase::ended, 0, 0, 50ms},
                                {ScrollPhase::began, 70, 0, 100ms},      // dropped: inside 0.4 s
                                {ScrollPhase::changed, 70, 0, 300ms},    // dropped
                                {ScrollPhase::changed, 70, 0, 400ms},    // counts: 70
                                {ScrollPhase::changed, 10, 0, 450ms}});  // 80: switches
  EXPECT_EQ(reports[0], TabSwipeDirection::previous);
  EXPECT_FALSE(reports[3].has_value());
  EXPECT_FALSE(reports[4].has_value());
  EXPECT_EQ(reports[5], TabSwipeDirection::previous);
}

// X11 touchpads send every event without a phase: a quiet gap marks where
// one gesture ends and the next begins.
TEST(TabSwipeDetectorTest, PhaselessGesturesAreSplitByIdleGaps) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::optional<TabSwipeDirection>> expected;
  };
  constexpr auto none = ScrollPhase::none;
  const std::optional<TabSwipeDirection> no;
  const auto prev = TabSwipeDirection::previous;
  const auto next = TabSwipeDirection::next;
  // The gap that ends a gesture lies between these cases: events 200ms apart still belong
  // together, events 300ms apart do not. In the second case the new gesture at 800ms is also past
  // the cooldown of the switch at 10ms, so its 50 + 50 switches again.
  const std::vector<Case> cases = {
      {"one swipe, reported where the sum reaches 80",
       {{none, -40, 0, 0ms}, {none, -40, 0, 10ms}, {none, -40, 0, 20ms}},
       {no, next, no}},
      {"the rest of the gesture changes nothing, a gesture after a gap switches again",
       {{none, 50, 0, 0ms}, {none, 50, 0, 10ms}, {none, 50, 0, 20ms}, {none, 50, 0, 800ms}, {none, 50, 0, 810ms}},
       {no, prev, no, no, prev}},
      {"a vertical scroll given up stays given up while the fingers move",
       {{none, 0, 30, 0ms}, {none, 100, 0, 200ms}},
       {no, no}},
      {"after a gap the given-up gesture is over", {{none, 0, 30, 0ms}, {none, 100, 0, 300ms}}, {no, prev}},
      {"a gesture starting over sideways content",
       {{none, 100, 0, 0ms, true, false}, {none, 100, 0, 300ms}},
       {no, prev}},
      {"a classic wheel without pixel deltas", {{none, 200, 0, 0ms, false}, {none, 200, 0, 400ms, false}}, {no, no}},
  };
  for (const Case& c : cases) {
    TabSwipeDetector detector;
    EXPECT_EQ(run(detector, c.steps), c.expected) << c.name;
  }
}

TEST(TabSwipeDetectorTest, EligibilityIsAskedOncePerGesture) {
  TabSwipeDetector detector;
  const Clock::time_point t0 = Clock::time_point{} + 10s;
  auto sample = [&](ScrollPhase phase, std::chrono::milliseconds at) {
    return ScrollSample{true, phase, 10, 0, true, t0 + at};
  };
  // The question comes before the sample goes to handle. With nothing handled yet, a phaseless
  // event begins a gesture; once that one is handled, an event 100ms later belongs to it and one
  // 400ms later begins another.
  EXPECT_TRUE(detector.begins_gesture(sample(ScrollPhase::none, 0ms)));
  detector.handle(sample(ScrollPhase::none, 0ms));
  EXPECT_FALSE(detector.begins_gesture(sample(ScrollPhase::none, 100ms)));
  EXPECT_TRUE(detector.begins_gesture(sample(ScrollPhase::none, 400ms)));
  // An explicit began starts a gesture without any quiet gap, while momentum continues the old
  // one.
  EXPECT_TRUE(detector.begins_gesture(sample(ScrollPhase::began, 100ms)));
  EXPECT_FALSE(detector.begins_gesture(sample(ScrollPhase::momentum, 100ms)));
}

}  // namespace
}  // namespace travik::app
