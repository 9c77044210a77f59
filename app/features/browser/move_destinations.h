// The decks that selected cards can move to, as an indented tree; the tree's
// rule is app/ui/decks/deck_tree.h (card_move_destinations).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser_core.h"

namespace travik::features::browser {

struct MoveDestination {
  std::string id;
  std::string name;  // the last "::"-separated segment of the deck's name
  int depth = 0;     // 0 at the top, one more per level

  bool operator==(const MoveDestination&) const = default;
};

// True when `a` sorts before `b`; the application passes the user's locale
// compared without regard to case.
using NameLess = std::function<bool(std::string_view a, std::string_view b)>;

// Every deck once, depth first, siblings by name under `less`; decks in a
// cycle of parents are listed too, so every deck can be chosen.
std::vector<MoveDestination> move_destinations(const std::vector<DeckEntry>& decks, const NameLess& less);

}  // namespace travik::features::browser
