#include "core/srs/fuzz.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/srs/adaptive_steps.h"

namespace travik::srs {
namespace {

TEST(FuzzTest, ShortIntervalsAreUnchanged) {
  for (int32_t interval : {-5, 0, 1, 2}) {
    EXPECT_EQ(apply_fuzz(interval, "card-1"), interval);
    EXPECT_EQ(apply_fuzz(interval, ""), interval);
  }
}

TEST(FuzzTest, StaysWithinTheRadiusAndIsStablePerCard) {
  struct Case {
    int32_t interval;
    int32_t radius;
  };
  const Case cases[] = {{3, 1},  {7, 1},  {8, 2},  {10, 2}, {20, 2},  {21, 1},      {25, 1},
                        {29, 1}, {30, 2}, {49, 2}, {50, 3}, {100, 5}, {36500, 1825}};
  for (const Case& c : cases) {
    std::map<int32_t, int> seen;
    for (int i = 0; i < 400; ++i) {
      const std::string id = "card-" + std::to_string(i);
      const int32_t fuzzed = apply_fuzz(c.interval, id);
      EXPECT_EQ(apply_fuzz(c.interval, id), fuzzed);
      EXPECT_GE(fuzzed, c.interval - c.radius) << c.interval;
      EXPECT_LE(fuzzed, c.interval + c.radius) << c.interval;
      ++seen[fuzzed];
    }
    // Every value of a small range is reached across 400 ids.
    if (c.radius <= 3) {
      EXPECT_EQ(seen.size(), size_t(2 * c.radius + 1)) << c.interval;
    }
  }
}

TEST(FuzzTest, NeverOverflowsTheIntervalType) {
  const int32_t largest = std::numeric_limits<int32_t>::max();
  for (int i = 0; i < 50; ++i) EXPECT_GE(apply_fuzz(largest, "id-" + std::to_string(i)), largest - largest / 20 - 1);
}

// Values from the first implementation, which hashed every id through a
// growing buffer; ids on both sides of the short-id fast path.
TEST(FuzzTest, LongIdsHashTheirWholeText) {
  struct Case {
    std::string id;
    int32_t at_10, at_100, at_36500;
  };
  const Case cases[] = {
      {std::string(127, 'a'), 8, 99, 38055},
      {std::string(128, 'b'), 10, 100, 35271},
      {std::string(300, 'c'), 11, 103, 37516},
      {std::string(500, 'x') + "-\xe2\x98\x83", 10, 105, 38187},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_fuzz(10, c.id), c.at_10) << c.id.size();
    EXPECT_EQ(apply_fuzz(100, c.id), c.at_100) << c.id.size();
    EXPECT_EQ(apply_fuzz(36500, c.id), c.at_36500) << c.id.size();
  }
}

TEST(AdaptiveStepsTest, ScalesByLapsesEaseAndPriorInterval) {
  struct Case {
    std::vector<double> steps;
    int32_t lapses;
    int32_t interval;
    bool relearning;
    double ease;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {{1, 10}, 0, 0, false, 2.5, {1, 10}}, {{1, 10}, 3, 8, true, 2.5, {2, 24}},  // 1.5 x 1 x 1.6 = 2.4
      {{1, 10}, 3, 8, false, 2.5, {2, 15}},                                  // no interval factor outside relearning
      {{10}, 0, 2, true, 2.5, {12}},                                         // 1.2 at two days
      {{10}, 0, 1, true, 2.5, {10}},                                         // below two days no factor
      {{10}, 12, 0, false, 2.5, {20}},                                       // six or more lapses double
      {{10}, -6, 0, false, 2.5, {0}},                                        // a negative count stays negative
      {{10}, 0, 0, false, 1.0, {19}},                                        // ease floor 1.3: 10 x 1.923 = 19.2
      {{10}, 0, 0, false, 5.0, {5}},        {{0.4}, 0, 0, false, 2.5, {0}},  // due at once
      {{2.5}, 0, 0, false, 2.5, {3}},                                        // halves away from zero
      {{}, 5, 100, true, 1.3, {1, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(adaptive_steps(c.steps, c.lapses, c.interval, c.relearning, c.ease), c.expected)
        << c.lapses << " " << c.interval << " " << c.relearning << " " << c.ease;
  }
}

}  // namespace
}  // namespace travik::srs
