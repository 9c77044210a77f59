/*
 * Turns ratings into text and back. parse_rating lower-cases its input and compares it with
 * rating_text of each rating, so both directions share one spelling.
 */
#include "core/srs/rating.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace travik::srs {

std::string_view rating_text(Rating rating) {
  switch (rating) {
    case Rating::Again: return "again";
    case Rating::Hard: return "hard";
    case Rating::Good: return "good";
    case Rating::Easy: return "easy";
  }
  // Reached only by a value outside the four ratings, such as one cast from an integer.
  return "again";
}

namespace {

std::string unicode_lower(std::string_view text) {
  icu::UnicodeString value =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the result independent of the process's language; Turkish rules would
  // lower "I" to a dotless letter.
  value.toLower(icu::Locale::getRoot());
  std::string lowered;
  value.toUTF8String(lowered);
  return lowered;
}

}  // namespace

std::expected<Rating, std::string> parse_rating(std::string_view text) {
  const std::string lowered = unicode_lower(text);
  for (Rating rating : kAllRatings) {
    if (lowered == rating_text(rating)) return rating;
  }
  return std::unexpected(fmt::format("Invalid rating: {}", text));
}

}  // namespace travik::srs
