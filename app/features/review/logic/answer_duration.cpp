/*
 * Converts seconds to whole milliseconds, clamping while still a double because casting an
 * out-of-range one is undefined.
 */
#include "review/logic/answer_duration.h"

#include <cmath>
#include <limits>

namespace travik::review {

std::int32_t answer_duration_ms(double seconds) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // 1.2345 seconds gives 1234.
  const double ms = std::trunc(seconds * 1000);
  if (!(ms > 0)) return 0;  // negative, zero or NaN
  if (ms >= static_cast<double>(kMax)) return kMax;
  return static_cast<std::int32_t>(ms);
}

}  // namespace travik::review
