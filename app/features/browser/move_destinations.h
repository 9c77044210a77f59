// The decks that selected cards can move to, as an indented tree. Parent ids
// come from the store and from imports, so the walk is iterative and safe
// against cycles and missing parents.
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

// Every deck once, depth first: roots are decks whose parent is empty or not
// listed; siblings sort by name under `less`, equal names keeping the order
// of `decks`. Decks reached from no root (their parents form a cycle) follow,
// each cycle under its first deck by name at depth 0, so every deck can be
// chosen. A repeated id is listed once.
std::vector<MoveDestination> move_destinations(const std::vector<DeckEntry>& decks, const NameLess& less);

}  // namespace travik::features::browser
