// The statistics screen and a card's review history. Every operation reads
// only, under one hold of the database mutex.
#include <ctime>

#include "core/facade/travik_database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/repos/review_time_windows.h"
#include "core/store/types/calendar.h"

namespace travik::facade {

namespace {

// Days with reviews from the window start (compared as text with
// reviewed_at) up to today's UTC day (compared with its day part).
constexpr std::string_view kReviewStatsByDay =
    "SELECT substr(reviewed_at, 1, 10) as review_date,"
    "       COUNT(*) as cnt,"
    "       AVG(ease_factor_after) as avg_ease,"
    "       SUM(CASE WHEN rating != 'again' THEN 1 ELSE 0 END) as pass_count"
    " FROM reviews"
    " WHERE user_id = ?1"
    "   AND reviewed_at IS NOT NULL"
    "   AND reviewed_at >= ?2"
    "   AND substr(reviewed_at, 1, 10) <= ?3"
    " GROUP BY substr(reviewed_at, 1, 10)"
    " ORDER BY review_date ASC";

// A day whose reviews carry no ease after the answer.
constexpr double kDefaultEase = 2.5;

// "YYYY-MM-DD" of the local day holding the instant; the UTC day when the
// C library cannot place it.
std::string local_day_of(int64_t unix_seconds) {
  // localtime_r fills the struct declared here, whereas localtime would hand back a buffer shared
  // between threads. It returns null when the year does not fit the struct.
  auto instant = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (localtime_r(&instant, &local) == nullptr) return format_date(from_unix_seconds(unix_seconds).date);
  // The C struct counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2 and
  // 5.
  return format_date(CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// The start of the local day `days` × 24 hours before `now`; the whole
// history when days is 0 or less.
std::string window_start(const CivilDateTime& now, int32_t days) {
  // Times are compared as text, so this start admits the stored times from 1970 on without a
  // second query for the unlimited case.
  if (days <= 0) return "1970-01-01T00:00:00";
  // Goes back in whole 24-hour steps first and picks the local day afterwards. With now at
  // 2024-03-10 15:00 UTC and 7 days, the instant is 2024-03-03 15:00 UTC; on a device ten hours
  // ahead of UTC that is already 01:00 on the 4th, so the window starts at "2024-03-04T00:00:00".
  int64_t start = store::seconds_before(to_unix_seconds(now), days);
  return local_day_of(start) + "T00:00:00";
}

// The view borrows the characters, so the optional passed in must outlive it. The operations below
// pass their own reference parameters, which last through the repository call.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// A repository read with each row converted, in the same order.
template <class Out, class Row, class Convert>
FfiResult<std::vector<Out>> convert_rows(Result<std::vector<Row>>&& rows, Convert&& convert) {
  // A failed read becomes the facade's error before any row is converted, while an empty read
  // succeeds with an empty list. Out has to be named by the caller, because it appears in no
  // parameter; Row and Convert are deduced.
  if (!rows) return ffi_fail(FfiError::from(rows.error()));
  std::vector<Out> out;
  out.reserve(rows->size());
  for (const auto& row : *rows) out.push_back(convert(row));
  return out;
}

// Used by both the scoped day history and the range statistics, so a day has the same form in
// either answer.
FfiReviewStats to_ffi_day(const store::ReviewStats& day) {
  return FfiReviewStats{day.date, day.count, day.avg_ease, day.pass_count};
}

// Matched by position, with three doubles in a row: a changed field order in either record would
// still compile and mix up the averages.
FfiTimeStats to_ffi_time(const store::TimeStats& stats) {
  return FfiTimeStats{stats.total_ms, stats.avg_ms_per_card, stats.avg_ms_per_day, stats.reviews_per_day,
                      stats.busiest_hour};
}

FfiRatingCount to_ffi_rating(const store::RatingCount& row) { return FfiRatingCount{row.rating, row.count}; }

}  // namespace

// Gives one entry for each day that has reviews, oldest first. Days without reviews are absent and
// not zero, because grouping yields no row for them, so a chart has to fill the gaps itself.
FfiResult<std::vector<FfiReviewStats>> TravikDatabase::get_review_stats(const std::string& user_id, int32_t days) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiReviewStats>> {
    // The clock is read once, so both ends of the window come from the same instant even when the
    // call runs across midnight.
    const CivilDateTime now = clock().utc_now();
    std::string today = format_date(now.date);
    std::string start = window_start(now, days);
    auto st = conn.prepare(kReviewStatsByDay);
    if (!st) return ffi_fail(FfiError::from(st.error()));
    // Placeholders are numbered from 1, while the columns read below are numbered from 0.
    st->bind(1, user_id).bind(2, start).bind(3, today);
    return lift(st->collect<FfiReviewStats>([](store::Row& row) {
      // AVG skips nulls: eases of 2.0, 3.0 and a missing one give 2.5 from two values, and the
      // default applies when the day has no ease at all. A review with a null rating fails the
      // comparison in the query and counts as not passed.
      return FfiReviewStats{row.text(0), row.int32(1), row.optional_real(2).value_or(kDefaultEase),
                            row.optional_int32(3).value_or(0)};
    }));
  });
}

// Here the caller sets the window by naming its first day and today, and the facade's clock is not
// read. An absent scope or first day goes to the repository as no value, not as an empty text.
FfiResult<std::vector<FfiReviewStats>> TravikDatabase::get_review_stats_scoped(
    const std::string& user_id, const std::optional<std::string>& scope, const std::optional<std::string>& first_day,
    const std::string& today) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiReviewStats>> {
    return convert_rows<FfiReviewStats>(
        store::ReviewRepo(conn).review_stats_scoped(user_id, view_of(scope), view_of(first_day), today), to_ffi_day);
  });
}

// Takes the same scope and window arguments as the scoped day history, so passing equal values to
// both asks about the same selection.
FfiResult<FfiTimeStats> TravikDatabase::get_time_stats(const std::string& user_id,
                                                       const std::optional<std::string>& scope,
                                                       const std::optional<std::string>& first_day,
                                                       const std::string& today) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiTimeStats> {
    auto stats = store::ReviewRepo(conn).time_stats(user_id, view_of(scope), view_of(first_day), today);
    if (!stats) return ffi_fail(FfiError::from(stats.error()));
    return to_ffi_time(*stats);
  });
}

// The rating stays the text the repository returns, and its rows are neither merged nor filled up
// here: a rating it does not list is missing from the answer.
FfiResult<std::vector<FfiRatingCount>> TravikDatabase::get_rating_distribution(
    const std::string& user_id, const std::optional<std::string>& deck_id, const std::optional<std::string>& first_day,
    const std::string& today) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiRatingCount>> {
    return convert_rows<FfiRatingCount>(
        store::ReviewRepo(conn).rating_distribution(user_id, view_of(deck_id), view_of(first_day), today),
        to_ffi_rating);
  });
}

// Gets days, study time and ratings from a single repository call under one hold of the mutex.
// Asking the three separate operations instead would let an answer be stored between them, and the
// figures could then disagree.
FfiResult<FfiRangeStatistics> TravikDatabase::get_range_statistics(const std::string& user_id,
                                                                   const std::optional<std::string>& scope,
                                                                   const std::optional<std::string>& first_day,
                                                                   const std::string& today) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiRangeStatistics> {
    auto figures = store::ReviewRepo(conn).range_figures(user_id, view_of(scope), view_of(first_day), today);
    if (!figures) return ffi_fail(FfiError::from(figures.error()));
    FfiRangeStatistics out;
    out.days.reserve(figures->days.size());
    for (const auto& day : figures->days) out.days.push_back(to_ffi_day(day));
    out.time = to_ffi_time(figures->time);
    for (const auto& rating : figures->ratings) out.ratings.push_back(to_ffi_rating(rating));
    return out;
  });
}

FfiResult<std::vector<FfiCardStateCount>> TravikDatabase::get_card_state_distribution(
    const std::string& user_id, const std::optional<std::string>& deck_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiCardStateCount>> {
    // This repository method is given the optional string itself, whereas the review queries take
    // views and need view_of.
    return convert_rows<FfiCardStateCount>(store::CardRepo(conn).card_state_distribution(user_id, deck_id),
                                           [](const store::CardStateCount& row) {
                                             // Each row is converted by itself, so two state texts
                                             // that map to the same enum value would stay two
                                             // entries and not be added up.
                                             return FfiCardStateCount{card_state_from_text(row.state), row.count};
                                           });
  });
}

// The records carry no rank number, so their order in the list is the ranking; convert_rows keeps
// the repository's order for that reason. The limit is passed on unchecked.
FfiResult<std::vector<FfiCardTime>> TravikDatabase::get_card_time_ranking(const std::string& user_id,
                                                                          const std::optional<std::string>& scope,
                                                                          int32_t limit) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiCardTime>> {
    return convert_rows<FfiCardTime>(store::ReviewRepo(conn).card_time_ranking(user_id, view_of(scope), limit),
                                     [](const store::CardTime& row) {
                                       return FfiCardTime{row.card_id, row.front, row.total_ms, row.avg_ms};
                                     });
  });
}

FfiResult<std::vector<FfiReview>> TravikDatabase::get_card_reviews(const std::string& card_id) {
  // Refused before the mutex is taken. The card itself is not looked up, so an empty list from the
  // repository is returned as success and not as a missing card.
  if (card_id.empty()) return ffi_fail(FfiError::invalid_input("card_id cannot be empty"));
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiReview>> {
    // The lambda is needed because to_ffi is overloaded and its bare name could not be deduced as
    // the converter's type.
    return convert_rows<FfiReview>(store::ReviewRepo(conn).find_by_card(card_id),
                                   [](const Review& review) { return to_ffi(review); });
  });
}

}  // namespace travik::facade
