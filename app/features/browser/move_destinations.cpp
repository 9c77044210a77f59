/*
 * Turns the flat deck list into indented rows: the shared deck tree sets order and depth, and each
 * row's index leads back to its deck.
 */
#include "move_destinations.h"

#include "app/ui/decks/deck_tree.h"
#include "app/ui/text/deck_leaf_name.h"

namespace travik::features::browser {

std::vector<MoveDestination> move_destinations(const std::vector<DeckEntry>& decks, const NameLess& less) {
  // The tree wants a three-way order, so `less` is asked both ways; names where neither sorts
  // first compare as 0.
  const ui::NameOrder order = [&less](std::string_view a, std::string_view b) {
    if (less(a, b)) return -1;
    return less(b, a) ? 1 : 0;
  };
  std::vector<MoveDestination> rows;
  for (const auto& row : ui::card_move_destinations(ui::deck_nodes(decks), order)) {
    const DeckEntry& deck = decks[row.index];
    rows.push_back({deck.id, ui::deck_leaf_name(deck.name), row.depth});
  }
  return rows;
}

}  // namespace travik::features::browser
