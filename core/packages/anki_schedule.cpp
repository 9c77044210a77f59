/*
 * Turns one card's raw scheduling columns into the state, due date and counters of the import
 * model, and writes day counts and Unix seconds as text. Instants go through the day formatter, so
 * both share its range check and give no text outside it. No state is kept between calls, and the
 * due date falls back to the caller's day when the card yields none.
 */
#include "core/packages/anki_schedule.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>

#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

// Days outside years 1..9999 are not representable as "YYYY-MM-DD".
constexpr std::int64_t kMinDay = -719162;  // 0001-01-01
constexpr std::int64_t kMaxDay = 2932896;  // 9999-12-31

// Rounds down where C++ division truncates toward zero: -1 / 86400 gives -1, not 0, which puts
// instants before 1970 in the right day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::string card_key(std::int64_t note_id, std::int32_t ord) { return fmt::format("{}-{}", note_id, ord); }

std::optional<std::string> format_day(std::int64_t days) {
  if (days < kMinDay || days > kMaxDay) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::optional<std::string> format_instant(std::int64_t seconds) {
  std::int64_t days = floor_div(seconds, 86400);
  auto day = format_day(days);
  if (!day) return std::nullopt;
  // Not negative, thanks to the floor: second -1 is day -1 with 86399 left, so
  // 1969-12-31T23:59:59.000Z.
  std::int64_t rest = seconds - days * 86400;
  return fmt::format("{}T{:02}:{:02}:{:02}.000Z", *day, rest / 3600, rest / 60 % 60, rest % 60);
}

ScheduleData build_schedule_data_with_today(const AnkiCard& card, std::int64_t crt_days, const std::string& today) {
  ScheduleData data;
  switch (card.card_type) {
    case 1: data.card_state = "learning"; break;
    case 2: data.card_state = "review"; break;
    case 3: data.card_state = "relearning"; break;
    default: data.card_state = "new"; break;
  }
  data.due_date = today;
  // Due counts days from the collection's creation: crt_days 19000 and due 30 give day 19030,
  // 2022-02-07.
  if (card.card_type == 2 && card.due > 0 && crt_days > 0 && card.due <= kMaxDay) {
    data.due_date = format_day(crt_days + card.due).value_or(today);
  }
  bool learning = card.card_type == 1 || card.card_type == 3;
  if (learning && card.due >= 1000000001) data.due_timestamp = format_instant(card.due);
  if (card.data) {
    auto json = parse_bounded_json_or_discarded(*card.data);
    if (json.is_object()) {
      auto lrt = json.find("lrt");
      if (lrt != json.end() && lrt->is_number_integer()) {
        // Read as signed, such a number would wrap to a negative one.
        if (lrt->is_number_unsigned() && lrt->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
          // beyond the signed range: no last review
        } else {
          data.last_review = format_instant(lrt->get<std::int64_t>());
        }
      }
    }
  }
  data.ease_factor = card.factor > 0 ? card.factor / 1000.0 : 2.5;
  data.interval = card.ivl > 0 ? card.ivl : 0;
  data.reps = card.reps;
  data.lapses = card.lapses;
  data.suspended = card.queue < 0;
  // Keeps the last three digits: left 2003 gives 3.
  data.remaining_steps = learning && card.left > 0 ? card.left % 1000 : 0;
  return data;
}

}  // namespace travik::packages
