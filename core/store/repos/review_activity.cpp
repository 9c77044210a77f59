// Study activity by calendar day: today's count for the daily review limit,
// the heatmap's day list, the 30-day pass rate and the due forecast.
#include <algorithm>
#include <fmt/format.h>

#include "core/store/repos/review_repo.h"
#include "core/store/repos/review_time_windows.h"

namespace travik::store {

namespace {

using DayMap = std::unordered_map<std::string, int32_t>;

// Runs a grouped (day, count) statement with its parameters already bound.
Result<DayMap> collect_day_counts(Statement& st) {
  using Entry = std::pair<std::string, int32_t>;
  auto rows = st.collect<Entry>([](Row& row) {
    // SQLite's date() gives NULL for a stamp it cannot parse, and such rows form one group. They
    // get the empty key, which equals no calendar day, so fill_days leaves them out instead of the
    // whole read failing.
    return Entry{row.is_null(0) ? std::string() : row.text(0), row.int32(1)};
  });
  if (!rows) return fail(rows.error());
  // The statement groups by day, so each key occurs once and building the map loses no count.
  return DayMap(rows->begin(), rows->end());
}

// One entry per day from `first_day` on, zero where the map has none.
std::vector<DayCount> fill_days(int64_t first_day, size_t days, const DayMap& counts) {
  std::vector<DayCount> list;
  list.reserve(days);
  for (size_t i = 0; i < days; ++i) {
    // The lookup is by text, so day_text has to spell a day just as the SQL groups do. Days in the
    // map that lie outside the window are ignored.
    std::string day = day_text(first_day + static_cast<int64_t>(i));
    auto found = counts.find(day);
    int32_t count = found == counts.end() ? 0 : found->second;
    list.push_back(DayCount{std::move(day), count});
  }
  return list;
}

TravikError window_out_of_range(size_t days) {
  return TravikError::invalid_input(fmt::format("a window of {} days leaves the calendar range", days));
}

}  // namespace

Result<int32_t> ReviewRepo::count_today(std::string_view user_id, std::string_view today) const {
  StampBounds bounds;
  // The learner's local day is turned into the UTC stamps at which it starts and ends, since
  // reviewed_at is compared as stored text.
  if (auto day = parse_date(today)) {
    bounds = local_day_utc_bounds(*day);
  } else {
    // Not a date: keep the plain text bounds, which normally match nothing.
    bounds = StampBounds{std::string(today) + "T00:00:00", std::string(today) + "T99:99:99"};
  }
  // The range is half open: a review at the very start of the day counts, one at the start of the
  // next day does not.
  auto st = conn_.prepare("SELECT COUNT(*) FROM reviews WHERE user_id = ?1 AND reviewed_at >= ?2 AND reviewed_at < ?3");
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, bounds.start).bind(3, bounds.end);
  auto count = st->first<int32_t>([](Row& row) { return row.int32(0); });
  if (!count) return fail(count.error());
  return count->value_or(0);
}

Result<std::vector<DayCount>> ReviewRepo::count_by_day(std::string_view user_id, std::string_view today,
                                                       size_t days) const {
  auto last_day = parse_date(today);
  if (!last_day) return fail(TravikError::invalid_input("today is not a date: " + std::string(today)));
  int64_t last = days_from_civil(*last_day);
  // The right side is the number of days from the earliest supported day up to and including
  // today. If those were days 1 and 10, a window of 10 would pass and 11 would be refused. The
  // test comes before `days` is cast and subtracted.
  if (days > static_cast<size_t>(last - earliest_day_number() + 1)) {
    return fail(window_out_of_range(days));
  }
  if (days == 0) return std::vector<DayCount>{};
  // Today is the last day of the window, hence the + 1: with today as day 100 and 7 days, the
  // window runs from 94 to 100.
  int64_t start = last - static_cast<int64_t>(days) + 1;
  // Rows are grouped by local day, while the bounds are the UTC stamps of the window's local
  // edges. Both have to follow the same time zone, or reviews near midnight would land outside the
  // filled days.
  auto st = conn_.prepare(
      "SELECT date(reviewed_at, 'localtime') AS day, COUNT(*) FROM reviews"
      " WHERE user_id = ?1 AND reviewed_at >= ?2 AND reviewed_at < ?3 GROUP BY day");
  if (!st) return fail(st.error());
  st->bind(1, user_id)
      .bind(2, local_day_utc_bounds(civil_from_days(start)).start)
      .bind(3, local_day_utc_bounds(*last_day).end);
  auto counts = collect_day_counts(*st);
  if (!counts) return fail(counts.error());
  return fill_days(start, days, *counts);
}

Result<double> ReviewRepo::retention_pct(std::string_view user_id, std::string_view utc_today) const {
  auto today = parse_date(utc_today);
  if (!today) return fail(TravikError::invalid_input("today is not a date: " + std::string(utc_today)));
  // Near the start of the calendar the window is shortened rather than refused.
  const int64_t first = std::max(days_from_civil(*today) - 30, earliest_day_number());
  auto st = conn_.prepare(
      "SELECT COUNT(*), SUM(CASE WHEN rating != 'again' THEN 1 ELSE 0 END) FROM reviews"
      " WHERE user_id = ?1 AND reviewed_at >= ?2");
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, day_text(first) + "T00:00:00");
  // SUM over no rows is NULL while COUNT is 0, so `passed` has to be optional for a user without
  // reviews.
  struct Totals {
    int64_t total;
    std::optional<int64_t> passed;
  };
  auto totals = st->first<Totals>([](Row& row) { return Totals{row.int64(0), row.optional_int64(1)}; });
  if (!totals) return fail(totals.error());
  // Without reviews in the window the rate is 0.0, which also keeps the division below from
  // dividing by zero.
  if (!*totals || (*totals)->total == 0) return 0.0;
  double passed = static_cast<double>((*totals)->passed.value_or(0));
  // With 40 reviews of which 34 were not rated 'again', this gives 85.0.
  return passed / static_cast<double>((*totals)->total) * 100.0;
}

Result<std::vector<DayCount>> ReviewRepo::forecast_next_days(std::string_view user_id, std::string_view today,
                                                             size_t days) const {
  auto local_today = parse_date(today);
  if (!local_today) return fail(TravikError::invalid_input("today is not a date: " + std::string(today)));
  // The forecast begins the day after today, so cards due today or overdue are not in it.
  int64_t tomorrow = days_from_civil(*local_today) + 1;
  // Keeps the exclusive end within the calendar as well, since it is written out as text below. If
  // the latest day were 100 and tomorrow 98, 2 days would pass with end 100 and 3 would be
  // refused.
  if (days > static_cast<size_t>(latest_day_number() - tomorrow)) {
    return fail(window_out_of_range(days));
  }
  int64_t end = tomorrow + static_cast<int64_t>(days);
  // Only the first ten characters of due_date name the day, so a value with a time joins its day's
  // group. The bounds work on the full text: "2024-05-11T08:00" sorts after "2024-05-11" and
  // before "2024-05-12".
  auto st = conn_.prepare(
      "SELECT substr(c.due_date, 1, 10) AS day, COUNT(*)"
      " FROM cards c JOIN decks d ON d.id = c.deck_id"
      " WHERE d.user_id = ?1 AND c.suspended = 0 AND c.buried = 0"
      " AND c.due_date IS NOT NULL AND c.due_date >= ?2 AND c.due_date < ?3"
      " GROUP BY day");
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, day_text(tomorrow)).bind(3, day_text(end));
  auto counts = collect_day_counts(*st);
  if (!counts) return fail(counts.error());
  return fill_days(tomorrow, days, *counts);
}

}  // namespace travik::store
