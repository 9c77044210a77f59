// Spreads review intervals a little so that cards learned together do not
// stay due together. Deterministic per card: a preview and the real answer
// agree, and a replay gives the same schedule.
#pragma once

#include <cstdint>
#include <string_view>

namespace travik::srs {

// The fuzzed interval (days), at least 1; intervals below 3 are unchanged.
int32_t apply_fuzz(int32_t interval, std::string_view card_id);

}  // namespace travik::srs
