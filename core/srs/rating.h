// The learner's judgement of one answer. The grade (1 to 4) is the value's
// identity: the memory formulas index weights with grade - 1 and use
// grade - 3 as a signed offset.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace travik::srs {

enum class Rating : uint8_t { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline constexpr std::array<Rating, 4> kAllRatings = {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy};

constexpr int grade(Rating rating) { return static_cast<int>(rating); }

// "again", "hard", "good" or "easy".
std::string_view rating_text(Rating rating);

// Case-insensitive (full Unicode lower-casing). A failure is the plain
// message "Invalid rating: {}" quoting the input unchanged.
std::expected<Rating, std::string> parse_rating(std::string_view text);

}  // namespace travik::srs

// Writes the text form; a requested width or other format option is ignored.
template <>
struct fmt::formatter<travik::srs::Rating> {
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    while (it != ctx.end() && *it != '}') ++it;
    return it;
  }
  template <class FormatContext>
  auto format(travik::srs::Rating rating, FormatContext& ctx) const {
    auto text = travik::srs::rating_text(rating);
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};
