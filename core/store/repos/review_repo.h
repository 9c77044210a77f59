// The store's gateway to the reviews table, the append-only log of answers:
// the log itself (review_repo.cpp), daily activity counts
// (review_activity.cpp) and the statistics screen's scoped figures
// (review_statistics.cpp).
//
// Every time window on reviewed_at is a comparison of texts; stamps are UTC
// ("YYYY-MM-DDTHH:MM:SS[.fff]Z"). Day lists and the statistics windows go by
// the learner's local days (the process's time zone): the caller passes its
// local "today" (and first day), and reviews are grouped by the local day
// SQLite's 'localtime' gives their stamp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/repos/review_statistics.h"
#include "core/store/sqlite.h"
#include "core/store/types/review.h"

namespace travik::store {

// One day of a day list: "YYYY-MM-DD" and its count.
struct DayCount {
  std::string day;
  int32_t count = 0;

  bool operator==(const DayCount&) const = default;
};

class ReviewRepo {
 public:
  explicit ReviewRepo(Connection conn) : conn_(conn) {}

  // ---- The log ------------------------------------------------------------

  // Writes all ten columns from the record (absent values as NULL); the
  // caller supplies the id and the time.
  Status create(const Review& review) const;
  // Writes up to kMaxReviewsPerInsert reviews, each as create() would, in
  // one statement: all of them or, when any fails, none. Cheaper per review
  // than create() for bulk writers.
  static constexpr std::size_t kMaxReviewsPerInsert = 64;
  Status create_many(std::span<const Review> reviews) const;
  // A card's reviews, newest first.
  Result<std::vector<Review>> find_by_card(std::string_view card_id) const;
  // A card's reviews, oldest first.
  Result<std::vector<Review>> find_by_card_chronological(std::string_view card_id) const;
  // The user's whole history, oldest first.
  Result<std::vector<Review>> find_by_user(std::string_view user_id) const;
  // The reviews of the cards that are in the deck now (not its sub-decks),
  // oldest first, whoever recorded them.
  Result<std::vector<Review>> find_by_deck_chronological(std::string_view deck_id) const;
  // Card id -> number of reviews, for the deck's cards that have any.
  Result<std::unordered_map<std::string, int32_t>> count_by_card_for_deck(std::string_view deck_id) const;

  // ---- Activity by day -------------------------------------------------------

  // The user's reviews, across all decks, recorded during the learner's local
  // day `today` ("YYYY-MM-DD" in the process's time zone). A text that is not
  // a date is not an error: it counts what lies between "<text>T00:00:00"
  // and "<text>T99:99:99", normally nothing.
  Result<int32_t> count_today(std::string_view user_id, std::string_view today) const;
  // The user's review counts for the `days` local days ending with the
  // local day `today` ("YYYY-MM-DD"), oldest first, every day present.
  Result<std::vector<DayCount>> count_by_day(std::string_view user_id, std::string_view today, size_t days) const;
  // Share of passed answers (any rating but "again") since the start of the
  // UTC day 30 days before the UTC day `utc_today` ("YYYY-MM-DD"), 0..100;
  // 0 without reviews.
  Result<double> retention_pct(std::string_view user_id, std::string_view utc_today) const;
  // Cards of the user's decks, neither suspended nor buried, falling due on
  // each of the `days` local days after the local day `today` ("YYYY-MM-DD").
  Result<std::vector<DayCount>> forecast_next_days(std::string_view user_id, std::string_view today, size_t days) const;

  // ---- Scoped statistics ---------------------------------------------------
  // A scope is a deck id that stands for the deck and every deck below it.

  // A window of local days: from `first_day` (absent: the whole history)
  // through `today`, both "YYYY-MM-DD" and included. A text that is not a
  // date fails with InvalidInput.

  // Study-time totals over the window; the per-day figures divide by its
  // length in days (the whole history: from the local day of the first
  // review through today).
  Result<TimeStats> time_stats(std::string_view user_id, std::optional<std::string_view> scope,
                               std::optional<std::string_view> first_day, std::string_view today) const;
  // Cards by total answer time, most first, at most `limit`.
  Result<std::vector<CardTime>> card_time_ranking(std::string_view user_id, std::optional<std::string_view> scope,
                                                  int32_t limit) const;
  // Exactly "again", "hard", "good", "easy" with their counts over the
  // window.
  Result<std::vector<RatingCount>> rating_distribution(std::string_view user_id,
                                                       std::optional<std::string_view> deck_id,
                                                       std::optional<std::string_view> first_day,
                                                       std::string_view today) const;
  // One row per local day of the window with reviews, oldest first.
  Result<std::vector<ReviewStats>> review_stats_scoped(std::string_view user_id, std::optional<std::string_view> scope,
                                                       std::optional<std::string_view> first_day,
                                                       std::string_view today) const;
  // The three reads above in one walk over the window's reviews.
  Result<RangeFigures> range_figures(std::string_view user_id, std::optional<std::string_view> scope,
                                     std::optional<std::string_view> first_day, std::string_view today) const;

 private:
  Result<std::vector<Review>> find_reviews(std::string_view sql, std::string_view key) const;
  Result<std::optional<std::vector<std::string>>> resolve_scope(std::optional<std::string_view> scope) const;

  Connection conn_;
};

}  // namespace travik::store
