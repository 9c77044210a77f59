#include "move_destinations.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/ui/text/deck_leaf_name.h"

namespace travik::features::browser {

std::vector<MoveDestination> move_destinations(const std::vector<DeckEntry>& decks, const NameLess& less) {
  std::map<std::string, size_t> index_of;
  for (size_t i = 0; i < decks.size(); ++i) index_of.emplace(decks[i].id, i);

  std::map<std::string, std::vector<size_t>> children;  // parent id -> deck indexes
  std::vector<size_t> roots;
  for (size_t i = 0; i < decks.size(); ++i) {
    if (index_of.at(decks[i].id) != i) continue;  // a repeated id is listed once
    const auto& parent = decks[i].parent_id;
    if (parent.empty() || parent == decks[i].id || !index_of.contains(parent))
      roots.push_back(i);
    else
      children[parent].push_back(i);
  }
  const auto by_name = [&](std::vector<size_t>& group) {
    std::ranges::stable_sort(group, [&](size_t a, size_t b) {
      return less(ui::deck_leaf_name(decks[a].name), ui::deck_leaf_name(decks[b].name));
    });
  };

  std::vector<MoveDestination> rows;
  std::set<size_t> placed;
  const auto walk_from = [&](std::vector<size_t> starts) {
    by_name(starts);
    // The stack holds (deck, depth) in reverse so the first sibling comes out first.
    std::vector<std::pair<size_t, int>> stack;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) stack.emplace_back(*it, 0);
    while (!stack.empty()) {
      const auto [deck, depth] = stack.back();
      stack.pop_back();
      if (!placed.insert(deck).second) continue;
      rows.push_back({decks[deck].id, ui::deck_leaf_name(decks[deck].name), depth});
      auto below = children[decks[deck].id];
      by_name(below);
      for (auto it = below.rbegin(); it != below.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
  };
  walk_from(roots);

  std::vector<size_t> unreached;
  for (size_t i = 0; i < decks.size(); ++i) {
    if (index_of.at(decks[i].id) == i && !placed.contains(i)) unreached.push_back(i);
  }
  // Each pass places one cycle's members under the first of them by name.
  while (!unreached.empty()) {
    by_name(unreached);
    walk_from({unreached.front()});
    std::erase_if(unreached, [&](size_t i) { return placed.contains(i); });
  }
  return rows;
}

}  // namespace travik::features::browser
