// Stretches learning and relearning steps for cards that have proved hard
// (many lapses, low ease) and, in relearning, for cards that had long
// intervals before the lapse.
#pragma once

#include <cstdint>
#include <vector>

namespace travik::srs {

// Steps in minutes; returns a list of the same length (never empty: an
// empty list gives [1, 10]).
std::vector<double> adaptive_steps(const std::vector<double>& steps, int32_t lapses, int32_t interval,
                                   bool relearning, double ease_factor);

}  // namespace travik::srs
