// The deck tree's rules, shared by every screen that lists decks as a tree:
// what lies below a deck, where a deck or a card may move, and what the top
// level is called. Decks name their parent by id (empty at the top level);
// parent ids come from the store and from imports, so every walk is
// iterative and ends on a cycle.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ui {

// The top level of the collection as a place a deck can move to.
inline constexpr std::string_view kTopLevelTitle = "Collection (top level)";

// A deck as the tree sees it; the views point into the caller's records.
struct DeckNode {
  std::string_view id;
  std::string_view parent_id;
  std::string_view name;  // the full "::" path; siblings sort by its last segment
};

// The nodes of any deck record with `id`, `parent_id` and `name`; they
// point into `decks`, which must outlive them.
template <class Deck>
std::vector<DeckNode> deck_nodes(const std::vector<Deck>& decks) {
  std::vector<DeckNode> nodes;
  nodes.reserve(decks.size());
  for (const Deck& deck : decks) nodes.push_back({deck.id, deck.parent_id, deck.name});
  return nodes;
}

// Negative, zero or positive as `a` sorts before, with or after `b`; the
// application passes the user's locale compared without regard to case.
using NameOrder = std::function<int(std::string_view a, std::string_view b)>;

// The deck's id and the ids of every deck below it, found breadth first.
// An id that names no deck still comes back, with the decks naming it as
// their parent.
std::set<std::string> subtree_ids(const std::vector<DeckNode>& decks, std::string_view deck_id);

// One row of a tree listing: the deck's place in the input and its depth.
struct DeckTreeRow {
  std::size_t index = 0;
  int depth = 0;  // 0 for a root, one more per level

  bool operator==(const DeckTreeRow&) const = default;
};

// The tree as lists show it, depth first. Roots are decks whose parent is
// empty or names no deck of `decks`; siblings sort by last name segment
// under `order`, equal names keeping the input order. Decks reached from no
// root (a cycle) are not listed; a repeated id is listed once, at its first
// place.
std::vector<DeckTreeRow> deck_tree_rows(const std::vector<DeckNode>& decks, const NameOrder& order);

// Where the deck `moving` may go, besides the top level: the tree of the
// decks outside its subtree, listed as deck_tree_rows lists them (a deck
// whose parent is in the subtree becomes a root).
std::vector<DeckTreeRow> deck_move_destinations(const std::vector<DeckNode>& decks, std::string_view moving,
                                                const NameOrder& order);

// Where cards may move: every deck once, listed as deck_tree_rows lists
// them, except that a deck naming itself as its parent is a root too, and
// decks reached from no root follow, each cycle under its first deck by
// name at depth 0, so every deck can be chosen.
std::vector<DeckTreeRow> card_move_destinations(const std::vector<DeckNode>& decks, const NameOrder& order);

}  // namespace travik::ui
