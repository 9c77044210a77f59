/*
 * Averages the non-empty days, then rewrites the mark on every day, clearing old ones.
 */
#include "forecast_overload.h"

namespace travik::features::dashboard {

void mark_overloaded_days(std::vector<ForecastDay>& days) {
  double sum = 0;
  int busy_days = 0;
  for (const auto& day : days) {
    if (day.count <= 0) continue;
    sum += static_cast<double>(day.count);
    ++busy_days;
  }
  const double mean = busy_days > 0 ? sum / busy_days : 0;
  // Counts 10, 0, 10, 40 give mean 20 and threshold 30, marking 40.
  const double threshold = 1.5 * mean;
  for (auto& day : days) day.is_overloaded = mean > 0 && static_cast<double>(day.count) > threshold;
}

}  // namespace travik::features::dashboard
