/*
 * Condenses a card's reviews into their number, their average rating and the local day of the
 * newest one.
 */
#include "review_summary.h"

#include "decimal_text.h"

namespace travik::features::deck_detail {
namespace {

double rating_value(const std::string& rating) {
  if (rating == "again") return 1.0;
  if (rating == "hard") return 2.0;
  if (rating == "good") return 3.0;
  if (rating == "easy") return 4.0;
  return 0.0;
}

}  // namespace

ReviewSummary review_summary(const std::vector<CardReview>& reviews, const LocalDayOf& local_day_of) {
  // Returning here keeps the division and front() below away from an empty list.
  if (reviews.empty()) return {0, "\u2014", "\u2014"};
  double sum = 0.0;
  // Ratings "again", "good", "easy" and an unknown one average (1 + 3 + 4 + 0) / 4 = 2.0.
  for (const auto& review : reviews) sum += rating_value(review.rating);
  return {static_cast<int>(reviews.size()), one_decimal(sum / static_cast<double>(reviews.size())),
          review_day_text(reviews.front().reviewed_at, local_day_of)};
}

}  // namespace travik::features::deck_detail
