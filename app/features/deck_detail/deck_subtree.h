// What lies below a deck on the deck screen. The tree's rules themselves
// (the subtree, where a deck may move) are app/ui/decks/deck_tree.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "deck_detail_records.h"

namespace travik::features::deck_detail {

// The last "::"-separated segment of the name, or the whole name.
std::string display_name(const DeckSummary& deck);

// What deleting the deck takes with it: the decks below it and the cards of
// the deck and of all of them. A deck missing from `decks` counts nothing.
struct SubtreeCounts {
  std::int64_t descendant_decks = 0;
  std::int64_t cards = 0;

  bool operator==(const SubtreeCounts&) const = default;
};
SubtreeCounts subtree_counts(const std::vector<DeckSummary>& decks, const std::string& deck_id);

}  // namespace travik::features::deck_detail
