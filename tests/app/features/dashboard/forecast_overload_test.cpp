#include "app/features/dashboard/forecast_overload.h"

#include <gtest/gtest.h>

namespace travik::features::dashboard {
namespace {

std::vector<bool> overloaded(const std::vector<int64_t>& counts) {
  std::vector<ForecastDay> days;
  for (auto c : counts) days.push_back({"", c, true});  // stale flags must be rewritten
  mark_overloaded_days(days);
  std::vector<bool> flags;
  for (const auto& d : days) flags.push_back(d.is_overloaded);
  return flags;
}

TEST(ForecastOverload, AboveOneAndAHalfTimesTheMeanOfBusyDays) {
  // Busy days 2, 4, 10: mean 16/3, threshold 8 -> only 10.
  EXPECT_EQ(overloaded({0, 2, 4, 10}), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(overloaded({0, 0, 0}), (std::vector<bool>{false, false, false}));
  // One busy day of 5: threshold 7.5.
  EXPECT_EQ(overloaded({5}), (std::vector<bool>{false}));
  // 2, 2, 5: mean 3, threshold 4.5 -> 5; 1, 3 at mean 2 gives threshold exactly 3: not overloaded.
  EXPECT_EQ(overloaded({2, 2, 5}), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(overloaded({1, 3}), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace travik::features::dashboard
