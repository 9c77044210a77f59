// The scheduling phase a card is in, stored as text in the card's
// card_state column.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace travik::srs {

enum class CardState : uint8_t { New = 0, Learning = 1, Review = 2, Relearning = 3 };

inline constexpr std::array<CardState, 4> kAllCardStates = {CardState::New, CardState::Learning, CardState::Review,
                                                            CardState::Relearning};

// "new", "learning", "review" or "relearning".
std::string_view card_state_text(CardState state);

// Exact and case-sensitive, no trimming. A failure is the plain message
// "Invalid card state: {}" quoting the input unchanged.
std::expected<CardState, std::string> parse_card_state(std::string_view text);

}  // namespace travik::srs

// Writes the text form; a requested width or other format option is ignored.
template <>
struct fmt::formatter<travik::srs::CardState> {
  constexpr auto parse(fmt::format_parse_context& ctx) {
    auto it = ctx.begin();
    while (it != ctx.end() && *it != '}') ++it;
    return it;
  }
  template <class FormatContext>
  auto format(travik::srs::CardState state, FormatContext& ctx) const {
    auto text = travik::srs::card_state_text(state);
    return std::copy(text.begin(), text.end(), ctx.out());
  }
};
