/*
 * Works out one multiplier per card when the view is built and applies it, with rounding, each
 * time a step is read. The list-building function reads every index of such a view, so both routes
 * give the same numbers.
 */
#include "core/srs/adaptive_steps.h"

#include <algorithm>
#include <cmath>

namespace travik::srs {

namespace {

constexpr double kStepsOfAnEmptyList[] = {1.0, 10.0};

// More lapses, a lower ease and, when relearning, a longer interval before
// the lapse all lengthen the steps.
double step_multiplier(int32_t lapses, int32_t interval, bool relearning, double ease_factor) {
  const double lapse_count = std::min(lapses, 6);
  // The logarithm is capped at 3, so the factor stops growing at 1.6, reached at an interval of 8
  // days.
  const double interval_factor =
      relearning && interval >= 2 ? 1.0 + 0.2 * std::min(std::log2(double(interval)), 3.0) : 1.0;
  // With 3 lapses, ease 2.5 and a relearning interval of 8 this is 1.5 * 1.0 * 1.6 = 2.4, so a
  // 10-minute step becomes 24.
  return (lapse_count / 6.0 + 1.0) * (2.5 / std::max(ease_factor, 1.3)) * interval_factor;
}

}  // namespace

ScaledSteps::ScaledSteps(std::span<const double> steps, int32_t lapses, int32_t interval, bool relearning,
                         double ease_factor) {
  if (steps.empty()) {
    steps_ = kStepsOfAnEmptyList;  // taken as they are, not scaled
    return;
  }
  steps_ = steps;
  multiplier_ = step_multiplier(lapses, interval, relearning, ease_factor);
}

double ScaledSteps::operator[](size_t index) const { return std::round(steps_[index] * multiplier_); }

std::vector<double> adaptive_steps(const std::vector<double>& steps, int32_t lapses, int32_t interval, bool relearning,
                                   double ease_factor) {
  const ScaledSteps scaled(steps, lapses, interval, relearning, ease_factor);
  std::vector<double> list;
  list.reserve(scaled.size());
  for (size_t i = 0; i < scaled.size(); ++i) list.push_back(scaled[i]);
  return list;
}

}  // namespace travik::srs
