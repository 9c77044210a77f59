// The store's one rule for reading a stored time text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/store/types/calendar.h"

namespace travik {

// Accepts, in order: "YYYY-MM-DDTHH:MM:SS", "YYYY-MM-DDTHH:MM:SS[.f]Z",
// "YYYY-MM-DD HH:MM:SS" and a bare "YYYY-MM-DD" (midnight). Anything else,
// including a numeric zone offset, yields no value.
std::optional<CivilDateTime> parse_timestamp_datetime(std::string_view text);

// The same, as whole Unix seconds (the fraction dropped).
std::optional<int64_t> parse_timestamp(std::string_view text);

}  // namespace travik
