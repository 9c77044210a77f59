/*
 * Checks which streak is shown for a snapshot read on a given day: the written one stands if the
 * last studied day is that day, the day before or later, and drops to 0 once a full day was
 * missed.
 */
#include "widgets/shared/standing_streak.h"

#include <gtest/gtest.h>

namespace travik::widgets {
namespace {

// A streak of 4 written with each last studied day, read on 2025-03-10.
TEST(SnapshotStreakTest, TheWrittenStreakStandsUntilADayGoesByWithoutStudy) {
  struct Case {
    const char* name;
    std::optional<QString> last_day;
    int64_t shown;
  };
  // An unreadable day keeps the streak, while an absent one gives 0.
  const Case cases[] = {
      {"studied today", "2025-03-10", 4},
      {"studied yesterday", "2025-03-09", 4},
      {"a day missed", "2025-03-08", 0},
      {"eight days ago", "2025-03-02", 0},
      {"after today: a clock set back", "2025-03-11", 4},
      {"not a day", "10/03/2025", 4},
      {"no last day", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const WidgetSnapshot snapshot{.due_count = 3, .streak = 4, .gems = 0, .last_review_date = c.last_day};
    EXPECT_EQ(standing_streak(snapshot, QDate(2025, 3, 10)), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace travik::widgets
