/*
 * Builds the visible deck rows by recursion: the list is indexed by id and by parent, the roots
 * are picked and sorted, and RowBuilder walks down from each root, adding a parent's row before
 * those of its children. The maps and sorted lists hold pointers into the caller's vector, which
 * must stay unchanged while they are in use. Folder totals come from descendants_of over the whole
 * list, not from the rows, so they include decks hidden by a collapsed folder.
 */
#include "deck_tree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/ui/decks/deck_tree.h"

namespace travik::features::dashboard {
namespace {

using DeckList = std::vector<const DashboardDeck*>;

struct DeckMaps {
  std::unordered_map<std::string, const DashboardDeck*> by_id;
  std::unordered_map<std::string, DeckList> children;  // in the order of the input
};

// For a repeated id, emplace keeps the first deck in by_id, while `children` holds all of them.
// Decks whose parent is unknown are grouped under that unknown id and are picked up as roots
// later.
DeckMaps build_maps(const std::vector<DashboardDeck>& decks) {
  DeckMaps maps;
  for (const auto& deck : decks) maps.by_id.emplace(deck.id, &deck);
  for (const auto& deck : decks) maps.children[deck.parent_id].push_back(&deck);
  return maps;
}

// Works on its own copy, so the lists in the maps keep input order; the stable sort leaves equal
// names in that order.
DeckList sorted_by_name(DeckList list, const NameOrder& order) {
  std::stable_sort(list.begin(), list.end(), [&](const DashboardDeck* a, const DashboardDeck* b) {
    return order(display_name(*a), display_name(*b)) < 0;
  });
  return list;
}

// Returns a reference, so the empty list for a deck without children has to be static to outlive
// the call.
const DeckList& children_of(const DeckMaps& maps, const std::string& id) {
  static const DeckList none;
  const auto found = maps.children.find(id);
  return found == maps.children.end() ? none : found->second;
}

DashboardDeck subtree_total(const std::vector<DashboardDeck>& decks, const DashboardDeck& folder) {
  DashboardDeck total = folder;
  // Mastery is summed as percent times cards and divided at the end, so an empty folder over one
  // deck of 40 cards at 25 shows 25.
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

struct RowBuilder {
  const std::vector<DashboardDeck>& decks;
  const DeckMaps& maps;
  const std::set<std::string>& collapsed;
  const NameOrder& order;
  std::unordered_set<std::string> visited;
  std::vector<DeckTreeRow> rows;

  void visit(const DashboardDeck& deck, int depth) {
    // A repeated id gets one row, and a loop through repeated ids cannot recurse forever.
    if (!visited.insert(deck.id).second) return;
    const DeckList children = sorted_by_name(children_of(maps, deck.id), order);
    const bool has_children = !children.empty();
    rows.push_back({has_children ? subtree_total(decks, deck) : deck, depth, has_children});
    // The row is already added at this point, so a collapsed folder stays visible with its totals
    // and just its children are left out.
    if (!has_children || collapsed.contains(deck.id)) return;
    for (const DashboardDeck* child : children) visit(*child, depth + 1);
  }
};

}  // namespace

std::vector<DeckTreeRow> visible_deck_rows(const std::vector<DashboardDeck>& decks,
                                           const std::set<std::string>& collapsed, const NameOrder& order) {
  if (decks.empty()) return {};
  const DeckMaps maps = build_maps(decks);
  DeckList roots;
  for (const auto& deck : decks) {
    // A deck whose parent is not in the list is shown at the top level instead of vanishing. Decks
    // that name each other as parents are no roots and get no row.
    if (deck.parent_id.empty() || !maps.by_id.contains(deck.parent_id)) roots.push_back(&deck);
  }
  RowBuilder builder{decks, maps, collapsed, order, {}, {}};
  for (const DashboardDeck* root : sorted_by_name(roots, order)) builder.visit(*root, 0);
  // The rows are a member of a local object, which a plain return would copy, hence the explicit
  // move.
  return std::move(builder.rows);
}

std::vector<const DashboardDeck*> descendants_of(const std::vector<DashboardDeck>& decks, const std::string& deck_id) {
  const bool known = std::ranges::any_of(decks, [&](const DashboardDeck& d) { return d.id == deck_id; });
  if (!known) return {};
  const auto ids = ui::subtree_ids(ui::deck_nodes(decks), deck_id);
  std::unordered_set<std::string> taken{deck_id};
  std::vector<const DashboardDeck*> below;
  for (const auto& deck : decks) {
    if (ids.contains(deck.id) && taken.insert(deck.id).second) below.push_back(&deck);
  }
  return below;
}

}  // namespace travik::features::dashboard
