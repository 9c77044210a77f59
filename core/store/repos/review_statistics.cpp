// The statistics screen's figures over the review log, optionally narrowed
// to a deck and every deck below it. The deck ids are bound one parameter
// each; the statement text holds only their placeholders.
#include "core/store/repos/review_statistics.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

#include "core/store/repos/deck_repo.h"
#include "core/store/repos/review_local_day.h"
#include "core/store/repos/review_repo.h"
#include "core/store/repos/review_time_windows.h"
#include "core/store/types/timestamp.h"

namespace travik::store {

namespace {

// The review log alone: a scope narrows it by card (deck_filter), so a read
// of the whole library never looks up a card per review.
constexpr std::string_view kReviews = " FROM reviews r";
constexpr std::array<std::string_view, 4> kRatings = {"again", "hard", "good", "easy"};

// "?3, ?4, ..." for `count` parameters numbered from `first`.
std::string placeholders(int first, size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += ", ";
    list += fmt::format("?{}", first + static_cast<int>(i));
  }
  return list;
}

// " AND r.card_id IN (the cards of the decks)" when a scope is set,
// nothing otherwise.
std::string deck_filter(const std::optional<std::vector<std::string>>& decks, int first) {
  if (!decks) return {};
  return fmt::format(" AND r.card_id IN (SELECT id FROM cards WHERE deck_id IN ({}))",
                     placeholders(first, decks->size()));
}

size_t deck_count(const std::optional<std::vector<std::string>>& decks) {
  return decks ? decks->size() : 0;
}

int bind_decks(Statement& st, const std::optional<std::vector<std::string>>& decks, int first) {
  if (!decks) return first;
  for (const auto& id : *decks) st.bind(first++, id);
  return first;
}

// Days from the local day of the earliest stamp through today, at least
// one; one when the stamp is absent or unreadable.
double span_since(const std::optional<std::string>& earliest_day, std::string_view today) {
  if (!earliest_day) return 1.0;
  auto first = parse_date(*earliest_day);
  auto last = parse_date(today);
  if (!first || !last) return 1.0;
  return std::max(1.0, static_cast<double>(days_from_civil(*last) - days_from_civil(*first) + 1));
}

// The window's length in days, at least one.
double window_days(std::string_view first_day, std::string_view today) {
  return span_since(std::string(first_day), today);
}

// The UTC hour of the day with the most reviews, the earliest on a tie; -1
// when most stamps name no hour, as with SQLite's NULL group sorted first. One walk counting 24 hours in place of a
// GROUP BY that sorts the window's reviews.
template <class Prepare>
Result<int32_t> busiest_hour(Prepare& prepare_filtered) {
  auto st = prepare_filtered("SELECT r.reviewed_at, " + stamp_hour_sql("r.reviewed_at"));
  if (!st) return fail(st.error());
  std::array<int64_t, 25> per_hour{};  // hour 24 is read as written
  int64_t without_hour = 0;
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    if (!*more) break;
    Row row = st->row();
    int64_t hour = -1;
    if (row.is_null(1)) {
      if (auto fields = read_store_stamp(row.text_view(0))) hour = fields->hour;
    } else {
      hour = row.int64(1);
    }
    if (auto status = st->row_status(row); !status) return fail(status.error());
    if (hour >= 0 && hour < static_cast<int64_t>(per_hour.size())) {
      per_hour[static_cast<size_t>(hour)] += 1;
    } else {
      without_hour += 1;
    }
  }
  int32_t best = -1;
  int64_t best_count = without_hour;
  for (size_t h = 0; h < per_hour.size(); ++h) {
    if (per_hour[h] > best_count) {
      best = static_cast<int32_t>(h);
      best_count = per_hour[h];
    }
  }
  return best;
}

}  // namespace

// The deck ids of a scope: none without a scope, an empty list when no deck
// has the id.
Result<std::optional<std::vector<std::string>>> ReviewRepo::resolve_scope(
    std::optional<std::string_view> scope) const {
  if (!scope) return std::optional<std::vector<std::string>>{};
  auto ids = DeckRepo(conn_).descendant_ids(*scope);
  if (!ids) return fail(ids.error());
  return std::optional<std::vector<std::string>>(std::move(*ids));
}

Result<TimeStats> ReviewRepo::time_stats(std::string_view user_id,
                                         std::optional<std::string_view> scope,
                                         std::optional<std::string_view> first_day,
                                         std::string_view today) const {
  auto window = local_days_utc_bounds(first_day, today);
  if (!window) return fail(window.error());
  auto decks = resolve_scope(scope);
  if (!decks) return fail(decks.error());
  if (*decks && (*decks)->empty()) return TimeStats{};

  std::string filter = std::string(kReviews)
                           .append(" WHERE r.user_id = ?1 AND r.reviewed_at >= ?2 AND r.reviewed_at < ?3")
                           .append(deck_filter(*decks, 4));
  // One of the three statements over the same filter and parameters.
  auto prepare_filtered = [&](const std::string& select,
                              std::string_view tail = {}) -> Result<Statement> {
    auto st = conn_.prepare(select + filter + std::string(tail));
    if (!st) return fail(st.error());
    st->bind(1, user_id).bind(2, window->start).bind(3, window->end);
    bind_decks(*st, *decks, 4);
    return st;
  };

  const int cap = 4 + static_cast<int>(deck_count(*decks));
  auto totals_st = prepare_filtered(fmt::format(
      "SELECT COALESCE(SUM(MIN(r.duration_ms, ?{0})), 0), COALESCE(AVG(MIN(r.duration_ms, ?{0})), 0.0),"
      " COUNT(*)",
      cap));
  if (!totals_st) return fail(totals_st.error());
  totals_st->bind(cap, kAnswerTimeCapMs);
  struct Totals {
    int64_t sum;
    double average;
    int64_t count;
  };
  auto totals = totals_st->first<Totals>(
      [](Row& row) { return Totals{row.int64(0), row.real(1), row.int64(2)}; });
  if (!totals) return fail(totals.error());
  if (!*totals || (*totals)->count == 0) return TimeStats{};

  double span = 1.0;
  if (first_day) {
    span = window_days(*first_day, today);
  } else {
    auto earliest_st = prepare_filtered("SELECT date(MIN(r.reviewed_at), 'localtime')");
    if (!earliest_st) return fail(earliest_st.error());
    auto earliest = earliest_st->scalar_optional_text();
    if (!earliest) return fail(earliest.error());
    span = span_since(*earliest, today);
  }

  auto hour = busiest_hour(prepare_filtered);
  if (!hour) return fail(hour.error());

  const Totals& t = **totals;
  return TimeStats{
      .total_ms = t.sum,
      .avg_ms_per_card = t.average,
      .avg_ms_per_day = static_cast<double>(t.sum) / span,
      .reviews_per_day = static_cast<double>(t.count) / span,
      .busiest_hour = *hour,
  };
}

Result<std::vector<CardTime>> ReviewRepo::card_time_ranking(std::string_view user_id,
                                                            std::optional<std::string_view> scope,
                                                            int32_t limit) const {
  auto decks = resolve_scope(scope);
  if (!decks) return fail(decks.error());
  if (*decks && (*decks)->empty()) return std::vector<CardTime>{};

  // The totals per card first, then the fronts of the few that rank.
  const int limit_index = 3 + static_cast<int>(deck_count(*decks));
  auto st = conn_.prepare(fmt::format(
      "SELECT c.id, c.front_content, t.total_ms, t.avg_ms FROM"
      " (SELECT r.card_id, SUM(MIN(r.duration_ms, ?1)) AS total_ms, AVG(MIN(r.duration_ms, ?1)) AS avg_ms{}"
      "  WHERE r.user_id = ?2{} GROUP BY r.card_id ORDER BY total_ms DESC LIMIT ?{}) t"
      " JOIN cards c ON c.id = t.card_id ORDER BY t.total_ms DESC",
      kReviews, deck_filter(*decks, 3), limit_index));
  if (!st) return fail(st.error());
  st->bind(1, kAnswerTimeCapMs).bind(2, user_id);
  bind_decks(*st, *decks, 3);
  st->bind(limit_index, static_cast<int64_t>(std::max(limit, 0)));
  return st->collect<CardTime>([](Row& row) {
    return CardTime{row.text(0), row.text(1), row.int64(2), row.real(3)};
  });
}

Result<std::vector<RatingCount>> ReviewRepo::rating_distribution(
    std::string_view user_id, std::optional<std::string_view> deck_id,
    std::optional<std::string_view> first_day, std::string_view today) const {
  auto window = local_days_utc_bounds(first_day, today);
  if (!window) return fail(window.error());
  auto decks = resolve_scope(deck_id);
  if (!decks) return fail(decks.error());

  // One sum per rating in a single pass: grouping by rating sorted the
  // window's reviews, and only these four are shown.
  std::string sql = "SELECT";
  for (size_t i = 0; i < kRatings.size(); ++i) {
    sql += fmt::format("{} COALESCE(SUM(rating = '{}'), 0)", i == 0 ? "" : ",", kRatings[i]);
  }
  sql += " FROM reviews WHERE user_id = ?1 AND reviewed_at >= ?2 AND reviewed_at < ?3";
  const size_t decks_in_scope = deck_count(*decks);
  if (*decks) {
    sql += decks_in_scope == 0
               ? std::string(" AND 0")
               : fmt::format(" AND card_id IN (SELECT id FROM cards WHERE deck_id IN ({}))",
                             placeholders(4, decks_in_scope));
  }

  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, window->start).bind(3, window->end);
  bind_decks(*st, *decks, 4);
  auto counts = st->first<std::array<int64_t, kRatings.size()>>([](Row& row) {
    std::array<int64_t, kRatings.size()> values{};
    for (size_t i = 0; i < values.size(); ++i) values[i] = row.int64(static_cast<int>(i));
    return values;
  });
  if (!counts) return fail(counts.error());

  std::vector<RatingCount> result;
  for (size_t i = 0; i < kRatings.size(); ++i) {
    result.push_back(RatingCount{std::string(kRatings[i]), *counts ? (**counts)[i] : 0});
  }
  return result;
}

Result<std::vector<ReviewStats>> ReviewRepo::review_stats_scoped(
    std::string_view user_id, std::optional<std::string_view> scope,
    std::optional<std::string_view> first_day, std::string_view today) const {
  auto window = local_days_utc_bounds(first_day, today);
  if (!window) return fail(window.error());
  auto decks = resolve_scope(scope);
  if (!decks) return fail(decks.error());
  if (*decks && (*decks)->empty()) return std::vector<ReviewStats>{};

  // One walk in time order, the days kept here: grouping by
  // date(reviewed_at, 'localtime') in SQL sorted every review of the window
  // and converted each stamp on its own.
  auto st = conn_.prepare(fmt::format(
      "SELECT r.reviewed_at, {}, CAST(r.ease_factor_after AS REAL), r.rating != 'again'{}"
      " WHERE r.user_id = ?1 AND r.reviewed_at >= ?2 AND r.reviewed_at < ?3{}",
      stamp_day_sql("r.reviewed_at"), kReviews, deck_filter(*decks, 4)));
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, window->start).bind(3, window->end);
  bind_decks(*st, *decks, 4);

  struct Day {
    int32_t count = 0;
    double ease_sum = 0.0;
    int32_t ease_count = 0;
    int32_t passes = 0;
  };
  Day unreadable;  // stamps that name no day
  std::map<std::string, Day> days;
  StampDayReader reader;
  int64_t last_day = INT64_MIN;
  Day* current = nullptr;
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    if (!*more) break;
    Row row = st->row();
    Day* day = nullptr;
    if (row.is_null(1)) {
      auto number = reader.local_day(row.text_view(0));
      if (!number) {
        day = &unreadable;
      } else if (*number == last_day) {
        day = current;
      } else {
        day = &days[day_text(*number)];
        last_day = *number;
        current = day;
      }
    } else {
      std::string_view text = row.text_view(1);
      day = text.empty() ? &unreadable : &days[std::string(text)];
    }
    day->count += 1;
    if (!row.is_null(2)) {
      day->ease_sum += row.real(2);
      day->ease_count += 1;
    }
    if (!row.is_null(3) && row.int64(3) != 0) day->passes += 1;
    if (auto status = st->row_status(row); !status) return fail(status.error());
  }

  auto figures = [](std::string date, const Day& day) {
    return ReviewStats{std::move(date), day.count,
                       day.ease_count == 0 ? 2.5 : day.ease_sum / static_cast<double>(day.ease_count), day.passes};
  };
  std::vector<ReviewStats> result;
  result.reserve(days.size() + 1);
  if (unreadable.count > 0) result.push_back(figures(std::string(), unreadable));
  for (const auto& [date, day] : days) result.push_back(figures(date, day));
  return result;
}

}  // namespace travik::store
