// When a double-gems boost used at a given moment ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::gamification {

// One hour after `now`, in the zone and form of `now` so that the stored
// expiry compares as text against later "now" texts of the same caller:
//   "YYYY-MM-DDTHH:MM:SS"      (no zone, kept as is) -> "YYYY-MM-DDTHH:MM:SS"
//   "YYYY-MM-DDTHH:MM:SSZ"                           -> "YYYY-MM-DDTHH:MM:SSZ"
//   any RFC 3339 time, e.g. "...T09:30:00.250+02:00" -> UTC, "YYYY-MM-DDTHH:MM:SSZ"
// A fraction of a second is dropped. None when `now` fits none of the forms.
std::optional<std::string> double_gems_expiry(std::string_view now);

}  // namespace travik::gamification
