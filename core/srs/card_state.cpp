/*
 * Maps card states to their stored text and back; parsing compares against the writer's own
 * output, so each spelling is kept in one place.
 */
#include "core/srs/card_state.h"

namespace travik::srs {

std::string_view card_state_text(CardState state) {
  switch (state) {
    case CardState::New: return "new";
    case CardState::Learning: return "learning";
    case CardState::Review: return "review";
    case CardState::Relearning: return "relearning";
  }
  // Reached only by a value outside the four enumerators.
  return "new";
}

std::expected<CardState, std::string> parse_card_state(std::string_view text) {
  for (CardState state : kAllCardStates) {
    if (text == card_state_text(state)) return state;
  }
  return std::unexpected(fmt::format("Invalid card state: {}", text));
}

}  // namespace travik::srs
