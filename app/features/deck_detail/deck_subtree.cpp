#include "deck_subtree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/ui/text/deck_leaf_name.h"

namespace travik::features::deck_detail {
namespace {

using DeckList = std::vector<const DeckSummary*>;

std::unordered_map<std::string, DeckList> children_by_parent(const DeckList& decks) {
  std::unordered_map<std::string, DeckList> children;
  for (const DeckSummary* deck : decks) children[deck->parent_id].push_back(deck);
  return children;
}

DeckList all_of(const std::vector<DeckSummary>& decks) {
  DeckList list;
  list.reserve(decks.size());
  for (const auto& deck : decks) list.push_back(&deck);
  return list;
}

DeckList sorted_by_name(DeckList list, const NameOrder& order) {
  std::stable_sort(list.begin(), list.end(), [&](const DeckSummary* a, const DeckSummary* b) {
    return order(display_name(*a), display_name(*b)) < 0;
  });
  return list;
}

}  // namespace

std::string display_name(const DeckSummary& deck) { return ui::deck_leaf_name(deck.name); }

std::set<std::string> subtree_ids(const std::vector<DeckSummary>& decks, const std::string& deck_id) {
  const auto children = children_by_parent(all_of(decks));
  std::set<std::string> ids{deck_id};
  std::vector<std::string> frontier{deck_id};
  while (!frontier.empty()) {
    std::vector<std::string> next;
    for (const auto& id : frontier) {
      const auto found = children.find(id);
      if (found == children.end()) continue;
      for (const DeckSummary* child : found->second) {
        if (ids.insert(child->id).second) next.push_back(child->id);
      }
    }
    frontier = std::move(next);
  }
  return ids;
}

SubtreeCounts subtree_counts(const std::vector<DeckSummary>& decks, const std::string& deck_id) {
  const bool known = std::any_of(decks.begin(), decks.end(), [&](const DeckSummary& d) { return d.id == deck_id; });
  if (!known) return {};
  const auto ids = subtree_ids(decks, deck_id);
  SubtreeCounts counts;
  counts.descendant_decks = static_cast<std::int64_t>(ids.size()) - 1;
  for (const auto& deck : decks) {
    if (ids.contains(deck.id)) counts.cards += deck.card_count;
  }
  return counts;
}

std::vector<DestinationRow> destination_rows(const std::vector<DeckSummary>& decks, const std::string& moving,
                                             const NameOrder& order) {
  const auto excluded = subtree_ids(decks, moving);
  DeckList destinations;
  std::unordered_set<std::string> destination_ids;
  for (const auto& deck : decks) {
    if (excluded.contains(deck.id)) continue;
    destinations.push_back(&deck);
    destination_ids.insert(deck.id);
  }
  DeckList roots;
  for (const DeckSummary* deck : destinations) {
    if (deck->parent_id.empty() || !destination_ids.contains(deck->parent_id)) roots.push_back(deck);
  }
  const auto children = children_by_parent(destinations);

  // Depth first with an explicit stack; `listed` guards against a parent
  // chain that loops back into the listed tree.
  std::vector<DestinationRow> rows;
  std::unordered_set<std::string> listed;
  std::vector<std::pair<const DeckSummary*, int>> pending;
  const DeckList sorted_roots = sorted_by_name(roots, order);
  for (auto it = sorted_roots.rbegin(); it != sorted_roots.rend(); ++it) pending.emplace_back(*it, 0);
  while (!pending.empty()) {
    const auto [deck, depth] = pending.back();
    pending.pop_back();
    if (!listed.insert(deck->id).second) continue;
    rows.push_back({*deck, depth});
    const auto found = children.find(deck->id);
    if (found == children.end()) continue;
    const DeckList kids = sorted_by_name(found->second, order);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) pending.emplace_back(*it, depth + 1);
  }
  return rows;
}

}  // namespace travik::features::deck_detail
