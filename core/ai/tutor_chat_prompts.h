// The prompts of the tutor chat: its system prompt and the study context
// built from the learner's card or deck.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/store/types/card.h"

namespace travik::ai {

std::string_view tutor_system_prompt();

struct StudyContext {
  std::string text;     // empty: the turn goes out without context
  std::string summary;  // one line for the chat screen
};

// The card, then the deck's other cards as numbered entries up to an
// estimate of 8000 tokens.
StudyContext card_study_context(const Card& card, std::span<const Card> deck_cards, std::string_view deck_name);

// The deck's first ten fronts.
StudyContext deck_study_context(std::string_view deck_name, std::span<const Card> deck_cards);

}  // namespace travik::ai
