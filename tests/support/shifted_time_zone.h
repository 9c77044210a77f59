// Time zones picked from the current UTC time, for tests that need the
// local wall clock at a known time of day, or on another calendar day than
// UTC. Use with ScopedTimeZone. Header-only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/clock/wall_clock.h"
#include "core/store/types/calendar.h"

namespace travik::testing {

// A POSIX zone ("LOC+hh:mm:ss", local = UTC - offset) whose clock reads
// `local_seconds` after midnight now, on the UTC day moved by `day_shift`
// days; none when that needs an offset of a day or more.
inline std::optional<std::string> zone_reading(int32_t local_seconds, int32_t day_shift) {
  CivilDateTime utc = system_clock()->utc_now();
  int64_t utc_seconds = utc.hour * 3600 + utc.minute * 60 + utc.second;
  int64_t offset = utc_seconds - int64_t{day_shift} * 86400 - local_seconds;
  if (offset <= -86400 || offset >= 86400) return std::nullopt;
  int64_t size = std::llabs(offset);
  return fmt::format("LOC{}{:02}:{:02}:{:02}", offset < 0 ? '-' : '+', size / 3600, size / 60 % 60, size % 60);
}

// A zone whose local day is not the UTC day: 01:00 of the next day, or
// where that cannot be, 23:00 of the day before. `day_shift` tells which.
struct ShiftedZone {
  std::string tz;
  int32_t day_shift = 0;
};

inline ShiftedZone zone_on_another_day() {
  if (auto ahead = zone_reading(3600, 1)) return {*ahead, 1};
  return {zone_reading(23 * 3600, -1).value(), -1};
}

}  // namespace travik::testing
