#pragma once

#include <cstdint>

namespace travik::review {

// The answer time sent with a rating, in milliseconds: `seconds` × 1000
// truncated toward zero, clamped to [0, INT32_MAX] so that a clock stepped
// back or a card left open for weeks never yields a negative or wrapped value.
// NaN gives 0.
std::int32_t answer_duration_ms(double seconds);

}  // namespace travik::review
