// The numbers the expanded card row shows about its review history.
#pragma once

#include <string>
#include <vector>

#include "deck_detail_records.h"
#include "local_dates.h"

namespace travik::features::deck_detail {

struct ReviewSummary {
  int total_reviews = 0;
  std::string avg_rating;   // "%.1f" of again 1, hard 2, good 3, easy 4; "—" with no reviews
  std::string last_review;  // local day of the newest review, "yyyy-MM-dd"; "—" with no reviews

  bool operator==(const ReviewSummary&) const = default;
};

// `reviews` newest first. A rating outside the four adds nothing to the
// sum but still counts as a review.
ReviewSummary review_summary(const std::vector<CardReview>& reviews, const LocalDayOf& local_day_of);

}  // namespace travik::features::deck_detail
