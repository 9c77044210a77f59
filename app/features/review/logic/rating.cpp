/*
 * Maps ratings to texts and back; both functions must use the same four words for a rating to
 * survive the round trip.
 */
#include "review/logic/rating.h"

namespace travik::review {

std::optional<Rating> parse_rating(std::string_view text) {
  if (text == "again") return Rating::Again;
  if (text == "hard") return Rating::Hard;
  if (text == "good") return Rating::Good;
  if (text == "easy") return Rating::Easy;
  return std::nullopt;
}

std::string_view rating_text(Rating rating) {
  switch (rating) {
    case Rating::Again: return "again";
    case Rating::Hard: return "hard";
    case Rating::Good: return "good";
    case Rating::Easy: return "easy";
  }
  // Reached only by a value outside the four enumerators, since each of them returns above.
  return "good";
}

}  // namespace travik::review
