/*
 * Derives the widget's review day from counts alone; a review today is tested first, so it wins
 * even with a streak of 0.
 */
#include "dashboard_neighbours.h"

namespace travik::features::dashboard {

WidgetReviewDay widget_review_day(const DashboardStats& stats) {
  if (stats.studied_today >= 1) return WidgetReviewDay::today;
  if (stats.streak <= 0) return WidgetReviewDay::none;
  return WidgetReviewDay::yesterday;
}

}  // namespace travik::features::dashboard
