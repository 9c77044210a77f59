/*
 * Replays the review log once, front to back, and appends each kept review to its card's history
 * with the days since the previous one. A map from card id to progress remembers where the card's
 * history lies and when it was last reviewed, so reviews of different cards may interleave.
 */
#include "core/facade/fit_histories.h"

#include <optional>
#include <string>
#include <unordered_map>

#include "core/srs/rating.h"
#include "core/store/types/timestamp.h"

namespace travik::facade {

namespace {

constexpr double kSecondsPerDay = 86400.0;

std::optional<CivilDateTime> review_time(const Review& review) {
  if (!review.reviewed_at) return std::nullopt;
  return parse_timestamp_datetime(*review.reviewed_at);
}

// Whole seconds from `earlier` to `later`, the fraction truncated toward
// zero (not the difference of the two truncated instants).
int64_t whole_seconds_between(const CivilDateTime& earlier, const CivilDateTime& later) {
  // From 10.9 s to 12.1 s the truncated instants differ by 2 but the fraction falls by 0.8, so the
  // result is 1; the reverse gives -1.
  int64_t seconds = to_unix_seconds(later) - to_unix_seconds(earlier);
  int64_t nanos = int64_t{later.nanosecond} - earlier.nanosecond;
  if (seconds > 0 && nanos < 0) return seconds - 1;
  if (seconds < 0 && nanos > 0) return seconds + 1;
  return seconds;
}

double elapsed_from_interval(const Review& review) {
  if (!review.interval_before) return 1.0;
  return *review.interval_before < 1 ? 0.0 : static_cast<double>(*review.interval_before);
}

struct CardProgress {
  size_t history = 0;                      // index into the result
  std::optional<CivilDateTime> last_time;  // of the last review with a readable time
};

}  // namespace

std::vector<std::vector<srs::HistoryEntry>> card_histories_for_fit(const std::vector<Review>& reviews) {
  std::vector<std::vector<srs::HistoryEntry>> histories;
  std::unordered_map<std::string, CardProgress> cards;
  for (const Review& review : reviews) {
    auto rating = srs::parse_rating(review.rating);
    if (!rating) continue;
    std::optional<CivilDateTime> time = review_time(review);

    // The index is taken before the new history is appended, so the append must follow at once.
    auto [entry, first] = cards.try_emplace(review.card_id, CardProgress{histories.size(), std::nullopt});
    if (first) histories.emplace_back();
    CardProgress& card = entry->second;

    double elapsed = 0.0;
    if (!first) {
      if (card.last_time && time) {
        int64_t seconds = whole_seconds_between(*card.last_time, *time);
        elapsed = seconds < 0 ? 0.0 : static_cast<double>(seconds) / kSecondsPerDay;
      } else {
        elapsed = elapsed_from_interval(review);
      }
    }
    // An unreadable time keeps the older one: with reviews on day 0, unreadable, day 5, the third
    // counts 5 days.
    if (time) card.last_time = time;
    histories[card.history].push_back({elapsed, *rating});
  }
  return histories;
}

}  // namespace travik::facade
