// The scheduler's time texts. Times are naive (no zone); the application
// sends UTC. Read: "YYYY-MM-DDTHH:MM:SS", the same with an optional
// fraction and a literal "Z", or a bare date taken as midnight; a numeric
// zone offset is refused. Written: "YYYY-MM-DDTHH:MM:SS" and "YYYY-MM-DD".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/types/calendar.h"
#include "core/store/types/error.h"

namespace travik::srs {

// The three accepted forms, tried in order; the whole text must match.
std::optional<CivilDateTime> parse_datetime(std::string_view text);

// parse_datetime, failing with InvalidInput "Cannot parse datetime: '{}'".
Result<CivilDateTime> read_datetime(std::string_view text);
// The same into `value` (every field set on success), for the scheduler's
// callers that read a time on every answer.
Status read_datetime(std::string_view text, CivilDateTime& value);

// Exactly "YYYY-MM-DDTHH:MM:SS" (the form of a written due timestamp).
std::optional<CivilDateTime> parse_due_timestamp(std::string_view text);

// "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS", as format_date and
// format_datetime write them.
std::string format_due_date(const CivilDate& date);
std::string format_due_timestamp(const CivilDateTime& value);
// The same written into `text` (what it held is replaced), so that a
// result's field is filled where it lies.
void write_due_date(const CivilDate& date, std::string& text);
void write_due_timestamp(const CivilDateTime& value, std::string& text);

// Whole seconds from `from` to `to`, truncated toward zero (fractions count).
int64_t whole_seconds_between(const CivilDateTime& from, const CivilDateTime& to);

// Written times keep four-digit years, so they read back.
inline constexpr int32_t kLatestWritableYear = 9999;
inline constexpr int32_t kEarliestWritableYear = 0;
bool is_writable(const CivilDate& date);

}  // namespace travik::srs
