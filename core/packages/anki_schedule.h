// Anki's scheduling columns of one card in this program's terms.
#pragma once

#include <cstdint>
#include <string>

#include "core/packages/anki_records.h"

namespace travik::packages {

// Pure: `crt_days` is the collection's creation day (0 when unknown) and
// `today` the caller's UTC date "YYYY-MM-DD". Never fails.
ScheduleData build_schedule_data_with_today(const AnkiCard& card, std::int64_t crt_days, const std::string& today);

// "YYYY-MM-DD" of a day count since 1970-01-01, or none when out of range.
std::optional<std::string> format_day(std::int64_t days);
// "YYYY-MM-DDTHH:MM:SS.000Z" of Unix seconds, or none when out of range.
std::optional<std::string> format_instant(std::int64_t seconds);

}  // namespace travik::packages
