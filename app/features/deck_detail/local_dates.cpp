/*
 * Parses stored date and time text by hand and turns calendar days into short labels. The readers
 * for date, time and offset share one Cursor and run in that order, each starting where the last
 * one stopped. A reader that fails may leave the cursor part-way, so its caller gives up instead
 * of trying another. Review times pass through UTC seconds and the caller's zone function, while
 * due dates are read as plain calendar days. Text that cannot be read falls back to its first 10
 * grapheme clusters.
 */
#include "local_dates.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "text_measure.h"

namespace travik::features::deck_detail {
namespace {

using namespace std::chrono;

// Reads exactly `width` ASCII digits at `at`.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t width) {
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// take and number move `at` only when they succeed, so a caller can try one separator and then
// another, as parse_utc_timestamp does with 'T' and ' '.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;
  bool done() const { return at == text.size(); }
  bool take(char c) {
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  std::optional<int> number(std::size_t width) {
    auto value = digits(text, at, width);
    if (value) at += width;
    return value;
  }
};

std::optional<sys_days> read_date(Cursor& in) {
  const auto y = in.number(4);
  if (!y || !in.take('-')) return std::nullopt;
  const auto m = in.number(2);
  if (!m || !in.take('-')) return std::nullopt;
  const auto d = in.number(2);
  if (!d) return std::nullopt;
  // Three well-formed numbers may still be no date: 2023-02-29 gets this far and is refused by
  // ok().
  const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

// "HH:MM[:SS[.fff]]" as seconds into the day.
std::optional<int> read_time(Cursor& in) {
  const auto h = in.number(2);
  if (!h || !in.take(':')) return std::nullopt;
  const auto m = in.number(2);
  if (!m || *h > 23 || *m > 59) return std::nullopt;
  int s = 0;
  if (in.take(':')) {
    const auto sec = in.number(2);
    // Second 60 is accepted for leap seconds; 23:59:60 gives 86400, the same as the next day's
    // midnight.
    if (!sec || *sec > 60) return std::nullopt;
    s = *sec;
    if (in.take('.')) {
      // The fraction needs at least one digit but is then dropped, not rounded: 10:00:05.9 counts
      // as 10:00:05.
      const std::size_t start = in.at;
      while (!in.done() && in.text[in.at] >= '0' && in.text[in.at] <= '9') ++in.at;
      if (in.at == start) return std::nullopt;
    }
  }
  return *h * 3600 + *m * 60 + s;
}

// "Z", "+HH:MM" or "-HH:MM" as seconds east of UTC.
std::optional<int> read_offset(Cursor& in) {
  if (in.take('Z')) return 0;
  const bool east = in.take('+');
  if (!east && !in.take('-')) return std::nullopt;
  const auto h = in.number(2);
  if (!h || !in.take(':')) return std::nullopt;
  const auto m = in.number(2);
  if (!m || *h > 23 || *m > 59) return std::nullopt;
  const int offset = *h * 3600 + *m * 60;
  return east ? offset : -offset;
}

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

year_month_day system_local_day(std::int64_t utc_seconds) {
  const std::time_t when = static_cast<std::time_t>(utc_seconds);
  // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 2 is March 2024.
  std::tm local{};
  localtime_r(&when, &local);
  return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
}

std::optional<std::int64_t> parse_utc_timestamp(std::string_view text) {
  Cursor in{text};
  const auto date = read_date(in);
  if (!date) return std::nullopt;
  std::int64_t seconds = duration_cast<std::chrono::seconds>(date->time_since_epoch()).count();
  // A date alone stands for its midnight in UTC.
  if (in.done()) return seconds;
  if (!in.take('T') && !in.take(' ')) return std::nullopt;
  const auto time = read_time(in);
  if (!time) return std::nullopt;
  seconds += *time;
  // A time without an offset is taken as UTC.
  if (in.done()) return seconds;
  const auto offset = read_offset(in);
  if (!offset || !in.done()) return std::nullopt;
  // The offset is seconds east of UTC, hence the subtraction: 2024-03-07T01:00+02:00 is the
  // instant 2024-03-06T23:00Z.
  return seconds - *offset;
}

std::string day_text(year_month_day d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

// The month must be 1 to 12, as it indexes the table directly: month 3 reads entry 2, "Mar". The
// day is not padded.
std::string month_day_text(year_month_day d) {
  return std::string(kMonths[static_cast<unsigned>(d.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(d.day()));
}

std::optional<std::string> due_date_text(std::string_view stored, year_month_day today) {
  if (stored.empty()) return std::nullopt;
  // Cutting to 10 bytes drops a time that follows, so "2024-03-07T22:00" is due on March 7 in
  // every zone.
  Cursor in{stored.substr(0, 10)};
  const auto date = read_date(in);
  if (!date || !in.done()) return first_graphemes(stored, 10);
  const year_month_day due{*date};
  if (due == today) return std::string("Today");
  return month_day_text(due);
}

std::string review_day_text(std::string_view stored, const LocalDayOf& local_day_of) {
  const auto instant = parse_utc_timestamp(stored);
  if (!instant) return first_graphemes(stored, 10);
  // The zone can change the day: 2024-03-07T23:30Z, seen two hours east of UTC, gives 2024-03-08.
  return day_text(local_day_of(*instant));
}

}  // namespace travik::features::deck_detail
