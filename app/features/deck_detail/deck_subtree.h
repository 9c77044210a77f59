// Walks over the deck tree. Decks name their parent by id; an empty parent
// id is the top level. Parent ids come from the store and from imports, so
// every walk is iterative and safe against cycles.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "deck_detail_records.h"

namespace travik::features::deck_detail {

// The last "::"-separated segment of the name, or the whole name.
std::string display_name(const DeckSummary& deck);

// The deck's id and the ids of every deck below it, found breadth first;
// a cycle in the parent ids ends where it closes.
std::set<std::string> subtree_ids(const std::vector<DeckSummary>& decks, const std::string& deck_id);

// What deleting the deck takes with it: the decks below it and the cards of
// the deck and of all of them. A deck missing from `decks` counts nothing.
struct SubtreeCounts {
  std::int64_t descendant_decks = 0;
  std::int64_t cards = 0;

  bool operator==(const SubtreeCounts&) const = default;
};
SubtreeCounts subtree_counts(const std::vector<DeckSummary>& decks, const std::string& deck_id);

// Negative, zero or positive as `a` sorts before, with or after `b`; the
// application passes the user's locale compared without regard to case.
using NameOrder = std::function<int(std::string_view a, std::string_view b)>;

struct DestinationRow {
  DeckSummary deck;
  int depth = 0;  // 0 for a root, one more per level

  bool operator==(const DestinationRow&) const = default;
};

// Where `moving` may go: every deck of `decks` except `moving` and its
// subtree, depth first. Roots are destinations whose parent is empty or not
// itself a destination (a missing parent puts a deck at depth 0); siblings
// sort by display name under `order`, equal names keeping the order of
// `decks`. Destinations reached from no root (a cycle) are not listed.
std::vector<DestinationRow> destination_rows(const std::vector<DeckSummary>& decks, const std::string& moving,
                                             const NameOrder& order);

}  // namespace travik::features::deck_detail
