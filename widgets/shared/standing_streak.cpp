/*
 * Counts calendar days since the last study: written on Monday, a streak of 5 stays 5 on Tuesday
 * and reads 0 from Wednesday.
 */
#include "standing_streak.h"

namespace travik::widgets {

int64_t standing_streak(const WidgetSnapshot& snapshot, const QDate& today) {
  if (!snapshot.last_review_date) return 0;
  const QDate studied = QDate::fromString(*snapshot.last_review_date, "yyyy-MM-dd");
  if (!studied.isValid() || !today.isValid()) return snapshot.streak;
  return studied.daysTo(today) <= 1 ? snapshot.streak : 0;
}

}  // namespace travik::widgets
