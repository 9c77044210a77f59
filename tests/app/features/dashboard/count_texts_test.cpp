/*
 * Tables of inputs and exact texts check how counts, percentages and minutes are shortened for
 * display, including values that give no text.
 */
#include "app/features/dashboard/count_texts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace travik::features::dashboard {
namespace {

TEST(CompactCount, TruncatesToOneDecimalOfThousands) {
  // Rounding would turn 1999 into 2k; a zero decimal is dropped, and a million stays in thousands.
  const std::pair<int64_t, const char*> cases[] = {
      {1, "1"},       {999, "999"},     {1000, "1k"},     {1099, "1k"},       {1100, "1.1k"},
      {1999, "1.9k"}, {12345, "12.3k"}, {25960, "25.9k"}, {1000000, "1000k"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(compact_count(count), text) << count;
}

TEST(PercentText, FromOnePercentRoundedHalfAway) {
  // The limit applies before rounding, so 0.99 gives no text.
  const std::pair<double, const char*> cases[] = {
      {69.5, "70%"}, {1, "1%"}, {0.99, ""}, {0.5, ""}, {100, "100%"}, {std::nan(""), ""},
  };
  for (const auto& [pct, text] : cases) EXPECT_EQ(percent_text(pct), text) << pct;
}

TEST(MinutesText, OnlyForSomeMinutes) {
  EXPECT_EQ(minutes_text(12), "~12m");
  EXPECT_EQ(minutes_text(0), "");
}

}  // namespace
}  // namespace travik::features::dashboard
