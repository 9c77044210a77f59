#include "core/srs/adaptive_steps.h"

#include <algorithm>
#include <cmath>

namespace travik::srs {

std::vector<double> adaptive_steps(const std::vector<double>& steps, int32_t lapses, int32_t interval,
                                   bool relearning, double ease_factor) {
  if (steps.empty()) return {1.0, 10.0};
  const double lapse_count = std::min(lapses, 6);
  const double interval_factor =
      relearning && interval >= 2 ? 1.0 + 0.2 * std::min(std::log2(double(interval)), 3.0) : 1.0;
  const double multiplier = (lapse_count / 6.0 + 1.0) * (2.5 / std::max(ease_factor, 1.3)) * interval_factor;
  std::vector<double> scaled;
  scaled.reserve(steps.size());
  for (double step : steps) scaled.push_back(std::round(step * multiplier));
  return scaled;
}

}  // namespace travik::srs
