// The cards a knowledge-graph explanation teaches a card over: the other
// cards of its deck that share one of its note's tags, or, when none does
// (or the card has no tags), all the other cards of its deck.
#pragma once

#include <string>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::ai {

struct ThemeSiblings {
  std::vector<Card> siblings;           // in the deck's order, without the card itself
  std::vector<std::string> theme_tags;  // the card's note's tag names; empty without a note
};

// Tag names are compared exactly. Costs one tag query per deck card that has
// a note.
Result<ThemeSiblings> kb_theme_grouped_siblings(store::Connection conn, const Card& card);

}  // namespace travik::ai
