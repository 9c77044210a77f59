// How long ago a card was last reviewed, in days with their fractions: what
// the forecast, the sky and the deck audit read of a card's memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace travik::store {

inline constexpr double kSecondsPerDay = 86400.0;

// Days from `last_review` (a stored timestamp) to `now_unix` (seconds since
// the epoch); 0 when there is none, it cannot be read or it lies after
// `now_unix`.
double elapsed_days(std::optional<std::string_view> last_review, int64_t now_unix);

}  // namespace travik::store
