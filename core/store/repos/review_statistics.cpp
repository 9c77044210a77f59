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

size_t deck_count(const std::optional<std::vector<std::string>>& decks) { return decks ? decks->size() : 0; }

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

// Capped answer times summed as SQLite's SUM and AVG take them: NULL left
// out, a REAL added as such.
struct AnswerTime {
  int64_t timed = 0;  // answers with a time
  int64_t int_ms = 0;
  double real_ms = 0.0;

  void add(Row& row, int column) {
    if (row.is_null(column)) return;
    timed += 1;
    if (row.is_integer(column)) {
      int_ms += row.int64(column);
    } else {
      real_ms += row.real(column);
    }
  }
  int64_t total() const { return int_ms + static_cast<int64_t>(real_ms); }
  double average() const {
    return timed == 0 ? 0.0 : (static_cast<double>(int_ms) + real_ms) / static_cast<double>(timed);
  }
};

// The figures of one window, gathered row by row in a single walk. Stamps
// in the store's own layouts are read here (`StampDayReader`); any other
// stamp is read by SQLite through one prepared statement, so both agree
// with date(stamp, 'localtime') and strftime('%H', stamp) on every row.
class WindowTally {
 public:
  explicit WindowTally(Connection conn) : conn_(conn) {}

  // Columns: the stamp, the ease after the answer as REAL, the rating, the
  // capped answer time.
  Status add(Row& row) {
    std::string_view stamp = row.text_view(0);
    if (!earliest_ || stamp < *earliest_) earliest_ = std::string(stamp);
    Day* day = nullptr;
    int64_t hour = -1;
    if (auto fields = read_store_stamp(stamp)) {
      day = day_numbered(reader_.local_day(*fields));
      hour = fields->hour;
    } else {
      auto other = read_elsewhere(stamp);
      if (!other) return fail(other.error());
      day = other->day.empty() ? &unreadable_ : &days_[other->day];
      hour = other->hour;
    }
    day->count += 1;
    if (!row.is_null(1)) {
      day->ease_sum += row.real(1);
      day->ease_count += 1;
    }
    std::string_view rating = row.text_view(2);
    if (rating != kRatings[0]) day->passes += 1;
    for (size_t i = 0; i < kRatings.size(); ++i) {
      if (rating == kRatings[i]) ratings_[i] += 1;
    }
    if (hour >= 0 && hour < static_cast<int64_t>(per_hour_.size())) {
      per_hour_[static_cast<size_t>(hour)] += 1;
    } else {
      without_hour_ += 1;
    }
    time_.add(row, 3);
    reviews_ += 1;
    return {};
  }

  Result<RangeFigures> finish(std::optional<std::string_view> first_day, std::string_view today) {
    RangeFigures figures;
    figures.days = day_rows();
    figures.ratings = rating_rows(ratings_);
    if (reviews_ == 0) return figures;
    double span = 1.0;
    if (first_day) {
      span = window_days(*first_day, today);
    } else {
      auto earliest = read_elsewhere(*earliest_);
      if (!earliest) return fail(earliest.error());
      span = span_since(earliest->day.empty() ? std::nullopt : std::optional<std::string>(earliest->day), today);
    }
    const int64_t total = time_.total();
    figures.time = TimeStats{
        .total_ms = total,
        .avg_ms_per_card = time_.average(),
        .avg_ms_per_day = static_cast<double>(total) / span,
        .reviews_per_day = static_cast<double>(reviews_) / span,
        .busiest_hour = busiest_hour(),
    };
    return figures;
  }

  static std::vector<RatingCount> rating_rows(const std::array<int64_t, kRatings.size()>& counts) {
    std::vector<RatingCount> rows;
    for (size_t i = 0; i < kRatings.size(); ++i) rows.push_back(RatingCount{std::string(kRatings[i]), counts[i]});
    return rows;
  }

 private:
  struct Day {
    int32_t count = 0;
    double ease_sum = 0.0;
    int32_t ease_count = 0;
    int32_t passes = 0;
  };
  // SQLite's reading of a stamp: its local day ('' when it names none) and
  // its hour (-1 when it names none).
  struct OtherStamp {
    std::string day;
    int64_t hour = -1;
  };

  // Rows come in time order, so most rows fall on the day before them.
  Day* day_numbered(int64_t number) {
    if (number != last_day_) {
      current_ = &days_[day_text(number)];
      last_day_ = number;
    }
    return current_;
  }

  Result<OtherStamp> read_elsewhere(std::string_view stamp) {
    if (!elsewhere_) {
      auto st = conn_.prepare(
          "SELECT COALESCE(date(?1, 'localtime'), ''), COALESCE(CAST(strftime('%H', ?1) AS INTEGER), -1)");
      if (!st) return fail(st.error());
      elsewhere_ = std::move(*st);
    }
    elsewhere_->reset();
    elsewhere_->bind(1, stamp);
    auto read = elsewhere_->first<OtherStamp>([](Row& row) { return OtherStamp{row.text(0), row.int64(1)}; });
    if (!read) return fail(read.error());
    return read->value_or(OtherStamp{});
  }

  // The UTC hour with the most reviews, the earliest on a tie; -1 when most
  // stamps name no hour.
  int32_t busiest_hour() const {
    int32_t best = -1;
    int64_t best_count = without_hour_;
    for (size_t h = 0; h < per_hour_.size(); ++h) {
      if (per_hour_[h] > best_count) {
        best = static_cast<int32_t>(h);
        best_count = per_hour_[h];
      }
    }
    return best;
  }

  std::vector<ReviewStats> day_rows() const {
    auto figures = [](std::string date, const Day& day) {
      return ReviewStats{std::move(date), day.count,
                         day.ease_count == 0 ? 2.5 : day.ease_sum / static_cast<double>(day.ease_count), day.passes};
    };
    std::vector<ReviewStats> rows;
    rows.reserve(days_.size() + 1);
    if (unreadable_.count > 0) rows.push_back(figures(std::string(), unreadable_));
    for (const auto& [date, day] : days_) rows.push_back(figures(date, day));
    return rows;
  }

  Connection conn_;
  std::optional<Statement> elsewhere_;
  StampDayReader reader_;
  std::optional<std::string> earliest_;
  std::map<std::string, Day> days_;
  Day unreadable_;  // stamps that name no day
  int64_t last_day_ = INT64_MIN;
  Day* current_ = nullptr;
  std::array<int64_t, kRatings.size()> ratings_{};
  std::array<int64_t, 25> per_hour_{};  // hour 24 is read as written
  int64_t without_hour_ = 0;
  int64_t reviews_ = 0;
  AnswerTime time_;
};

}  // namespace

// The deck ids of a scope: none without a scope, an empty list when no deck
// has the id.
Result<std::optional<std::vector<std::string>>> ReviewRepo::resolve_scope(std::optional<std::string_view> scope) const {
  if (!scope) return std::optional<std::vector<std::string>>{};
  auto ids = DeckRepo(conn_).descendant_ids(*scope);
  if (!ids) return fail(ids.error());
  return std::optional<std::vector<std::string>>(std::move(*ids));
}

Result<TimeStats> ReviewRepo::time_stats(std::string_view user_id, std::optional<std::string_view> scope,
                                         std::optional<std::string_view> first_day, std::string_view today) const {
  auto figures = range_figures(user_id, scope, first_day, today);
  if (!figures) return fail(figures.error());
  return figures->time;
}

Result<std::vector<CardTime>> ReviewRepo::card_time_ranking(std::string_view user_id,
                                                            std::optional<std::string_view> scope,
                                                            int32_t limit) const {
  auto decks = resolve_scope(scope);
  if (!decks) return fail(decks.error());
  if (*decks && (*decks)->empty()) return std::vector<CardTime>{};

  // The totals per card first, then the fronts of the few that rank.
  const int limit_index = 3 + static_cast<int>(deck_count(*decks));
  auto st = conn_.prepare(
      fmt::format("SELECT c.id, c.front_content, t.total_ms, t.avg_ms FROM"
                  " (SELECT r.card_id, SUM(MIN(r.duration_ms, ?1)) AS total_ms, AVG(MIN(r.duration_ms, ?1)) AS avg_ms{}"
                  "  WHERE r.user_id = ?2{} GROUP BY r.card_id ORDER BY total_ms DESC LIMIT ?{}) t"
                  " JOIN cards c ON c.id = t.card_id ORDER BY t.total_ms DESC",
                  kReviews, deck_filter(*decks, 3), limit_index));
  if (!st) return fail(st.error());
  st->bind(1, kAnswerTimeCapMs).bind(2, user_id);
  bind_decks(*st, *decks, 3);
  st->bind(limit_index, static_cast<int64_t>(std::max(limit, 0)));
  return st->collect<CardTime>([](Row& row) { return CardTime{row.text(0), row.text(1), row.int64(2), row.real(3)}; });
}

Result<std::vector<RatingCount>> ReviewRepo::rating_distribution(std::string_view user_id,
                                                                 std::optional<std::string_view> deck_id,
                                                                 std::optional<std::string_view> first_day,
                                                                 std::string_view today) const {
  auto figures = range_figures(user_id, deck_id, first_day, today);
  if (!figures) return fail(figures.error());
  return std::move(figures->ratings);
}

Result<std::vector<ReviewStats>> ReviewRepo::review_stats_scoped(std::string_view user_id,
                                                                 std::optional<std::string_view> scope,
                                                                 std::optional<std::string_view> first_day,
                                                                 std::string_view today) const {
  auto figures = range_figures(user_id, scope, first_day, today);
  if (!figures) return fail(figures.error());
  return std::move(figures->days);
}

Result<RangeFigures> ReviewRepo::range_figures(std::string_view user_id, std::optional<std::string_view> scope,
                                               std::optional<std::string_view> first_day,
                                               std::string_view today) const {
  auto window = local_days_utc_bounds(first_day, today);
  if (!window) return fail(window.error());
  auto decks = resolve_scope(scope);
  if (!decks) return fail(decks.error());
  if (*decks && (*decks)->empty()) return RangeFigures{{}, {}, WindowTally::rating_rows({})};

  // One walk in time order over the covering index, every figure kept
  // here: grouping in SQL sorted the window's reviews once per figure.
  const int cap = 4 + static_cast<int>(deck_count(*decks));
  auto st = conn_.prepare_cached(
      fmt::format("SELECT r.reviewed_at, CAST(r.ease_factor_after AS REAL), r.rating, MIN(r.duration_ms, ?{}){}"
                  " WHERE r.user_id = ?1 AND r.reviewed_at >= ?2 AND r.reviewed_at < ?3{}",
                  cap, kReviews, deck_filter(*decks, 4)));
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, window->start).bind(3, window->end);
  bind_decks(*st, *decks, 4);
  st->bind(cap, kAnswerTimeCapMs);

  WindowTally tally(conn_);
  for (;;) {
    auto more = st->step();
    if (!more) return fail(more.error());
    if (!*more) break;
    Row row = st->row();
    if (auto added = tally.add(row); !added) return fail(added.error());
    if (auto status = st->row_status(row); !status) return fail(status.error());
  }
  return tally.finish(first_day, today);
}

}  // namespace travik::store
