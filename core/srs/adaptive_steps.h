// Stretches learning and relearning steps for cards that have proved hard
// (many lapses, low ease) and, in relearning, for cards that had long
// intervals before the lapse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace travik::srs {

// A step list as one card sees it, scaled element by element on demand so
// that an answer, which needs one step, does not build the whole list.
class ScaledSteps {
 public:
  // `steps` (minutes) must outlive this value. An empty list reads as the
  // unscaled [1, 10].
  ScaledSteps(std::span<const double> steps, int32_t lapses, int32_t interval, bool relearning, double ease_factor);

  size_t size() const { return steps_.size(); }
  // Step `index` in whole minutes (still a real).
  double operator[](size_t index) const;

 private:
  std::span<const double> steps_;
  double multiplier_ = 1.0;
};

// Steps in minutes; returns a list of the same length (never empty: an
// empty list gives [1, 10]).
std::vector<double> adaptive_steps(const std::vector<double>& steps, int32_t lapses, int32_t interval, bool relearning,
                                   double ease_factor);

}  // namespace travik::srs
