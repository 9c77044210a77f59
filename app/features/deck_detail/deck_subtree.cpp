/*
 * Derives a deck's short title and the totals its deletion would take along, using the dashboard's
 * deck list and the shared tree helpers.
 */
#include "deck_subtree.h"

#include <algorithm>

#include "app/ui/decks/deck_tree.h"
#include "app/ui/text/deck_leaf_name.h"

namespace travik::features::deck_detail {

std::string display_name(const DeckSummary& deck) { return ui::deck_leaf_name(deck.name); }

SubtreeCounts subtree_counts(const std::vector<DeckSummary>& decks, const std::string& deck_id) {
  const bool known = std::any_of(decks.begin(), decks.end(), [&](const DeckSummary& d) { return d.id == deck_id; });
  if (!known) return {};
  const auto ids = ui::subtree_ids(ui::deck_nodes(decks), deck_id);
  SubtreeCounts counts;
  // The ids include the deck itself: with two decks below it, 3 - 1 = 2.
  counts.descendant_decks = static_cast<std::int64_t>(ids.size()) - 1;
  for (const auto& deck : decks) {
    if (ids.contains(deck.id)) counts.cards += deck.card_count;
  }
  return counts;
}

}  // namespace travik::features::deck_detail
