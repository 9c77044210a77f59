// How many answers the AI response cache keeps: every operation that reads
// or fills it opens `ai::AiCacheRepo` with this capacity.
#pragma once

#include <cstdint>

namespace travik::facade {

inline constexpr std::int64_t kCacheCapacity = 1000;  // rows, the most recently used

}  // namespace travik::facade
