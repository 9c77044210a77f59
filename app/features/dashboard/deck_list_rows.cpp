/*
 * Turns the flat deck list into display rows in one pass over the ordered tree, whose entries
 * carry an index into the list and a depth. Depth alone tells where a folder's subtree starts and
 * ends, both for finding children and for skipping collapsed parts. Folder rows take their totals
 * from descendants_of, which reads the full list, so collapsing changes no number.
 */
#include "deck_list_rows.h"

#include <algorithm>
#include <unordered_set>

#include "app/ui/decks/deck_tree.h"

namespace travik::features::dashboard {
namespace {

DashboardDeck subtree_total(const std::vector<DashboardDeck>& decks, const DashboardDeck& folder) {
  DashboardDeck total = folder;
  // Weighting by cards: 10 cards at 50 and 20 cards at 80 give (500 + 1600) / 30 = 70.
  double weighted_mastery = folder.mastery_pct * static_cast<double>(folder.card_count);
  for (const DashboardDeck* d : descendants_of(decks, folder.id)) {
    total.card_count += d->card_count;
    total.due_count += d->due_count;
    total.review_due_count += d->review_due_count;
    total.new_count += d->new_count;
    total.learning_count += d->learning_count;
    total.est_minutes += d->est_minutes;
    weighted_mastery += d->mastery_pct * static_cast<double>(d->card_count);
  }
  if (total.card_count != 0) {
    total.mastery_pct = weighted_mastery / static_cast<double>(total.card_count);
  }
  return total;
}

}  // namespace

std::vector<DeckTreeRow> visible_deck_rows(const std::vector<DashboardDeck>& decks,
                                           const std::set<std::string>& collapsed, const NameOrder& order) {
  const auto tree = ui::deck_tree_rows(ui::deck_nodes(decks), order);
  std::vector<DeckTreeRow> rows;
  int hidden_below = -1;  // the depth of the collapsed folder being skipped, or -1
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [index, depth] = tree[i];
    if (hidden_below >= 0 && depth > hidden_below) continue;
    hidden_below = -1;
    const DashboardDeck& deck = decks[index];
    // Children directly follow their parent, so a deeper next entry means this deck is a folder.
    const bool has_children = i + 1 < tree.size() && tree[i + 1].depth > depth;
    rows.push_back({has_children ? subtree_total(decks, deck) : deck, depth, has_children});
    // With depths 0, 1, 2, 0 and the first row collapsed, the entries at 1 and 2 are skipped and
    // the second 0 ends the skipping.
    if (has_children && collapsed.contains(deck.id)) hidden_below = depth;
  }
  return rows;
}

std::vector<const DashboardDeck*> descendants_of(const std::vector<DashboardDeck>& decks, const std::string& deck_id) {
  const bool known = std::ranges::any_of(decks, [&](const DashboardDeck& d) { return d.id == deck_id; });
  if (!known) return {};
  const auto ids = ui::subtree_ids(ui::deck_nodes(decks), deck_id);
  // Starting with the deck's own id keeps it out of the result; the pointers returned refer into
  // `decks`.
  std::unordered_set<std::string> taken{deck_id};
  std::vector<const DashboardDeck*> below;
  for (const auto& deck : decks) {
    if (ids.contains(deck.id) && taken.insert(deck.id).second) below.push_back(&deck);
  }
  return below;
}

}  // namespace travik::features::dashboard
