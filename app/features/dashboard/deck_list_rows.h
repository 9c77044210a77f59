// The deck list as an indented tree. The facade hands decks over flat, each
// naming its parent by id; the rows below put every deck under its parent,
// order siblings by display name and give a folder's row the totals of its
// whole subtree.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/ui/decks/deck_tree.h"
#include "dashboard_records.h"

namespace travik::features::dashboard {

struct DeckTreeRow {
  DashboardDeck deck;  // the subtree total for a folder, the deck itself otherwise
  int depth = 0;       // 0 for a top-level row, one more per level
  bool has_children = false;
};

using NameOrder = ui::NameOrder;

// The visible rows in display order: the deck tree as ui::deck_tree_rows
// lists it (roots, sibling order, cycles left out), where
// - A collapsed folder keeps its row (and its totals) and hides every row
//   below it. Ids in `collapsed` that name no deck have no effect.
// - A folder's counts and minutes are summed over its subtree; its mastery
//   is the card-weighted mean over the subtree, or its own when the subtree
//   holds no cards.
std::vector<DeckTreeRow> visible_deck_rows(const std::vector<DashboardDeck>& decks,
                                           const std::set<std::string>& collapsed, const NameOrder& order);

// Every deck below `deck_id` (children, their children, ...), each once, in
// the order of `decks`: the deck tree's subtree without the deck itself.
// None for an id that names no deck.
std::vector<const DashboardDeck*> descendants_of(const std::vector<DashboardDeck>& decks, const std::string& deck_id);

}  // namespace travik::features::dashboard
