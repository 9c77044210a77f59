/*
 * Lists decks as indented rows and works out where decks and cards may move. Each listing first
 * picks its candidate decks, one per id, then gives them to a ForestLister, which splits them into
 * roots and children by parent id and walks down from the sorted roots. deck_move_destinations
 * also drops the ids that subtree_ids finds below the moving deck. Results are indexes into the
 * caller's vector, and lookups use views into its strings, so both must stay in place during a
 * call.
 */
#include "deck_tree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/ui/text/deck_leaf_name.h"

namespace travik::ui {
namespace {

using DeckIndexes = std::vector<std::size_t>;

// How a listing treats the decks it may hold.
struct ForestRules {
  // When false, a deck that is its own parent is filed as its own child, so no root reaches it.
  bool self_parent_is_root = false;
  bool list_unreached = false;  // else a cycle's decks are left out
};

// Lists the candidate decks as a forest, depth first with an explicit stack,
// each deck at most once.
class ForestLister {
 public:
  ForestLister(const std::vector<DeckNode>& decks, const std::vector<bool>& candidate, ForestRules rules,
               const NameOrder& order)
      : decks_(decks), order_(order), list_unreached_(rules.list_unreached), listed_(decks.size(), false) {
    std::unordered_set<std::string_view> ids;
    for (std::size_t i = 0; i < decks.size(); ++i) {
      if (!candidate[i]) continue;
      candidates_.push_back(i);
      ids.insert(decks[i].id);
    }
    for (const std::size_t i : candidates_) {
      const auto parent = decks[i].parent_id;
      // Parents are looked up among the candidates only, so a deck whose parent was excluded
      // becomes a root.
      const bool root = parent.empty() || !ids.contains(parent) || (rules.self_parent_is_root && parent == decks[i].id);
      if (root)
        roots_.push_back(i);
      else
        children_[parent].push_back(i);
    }
  }

  // Callable only on a temporary, because it moves the rows out and leaves the lister spent.
  std::vector<DeckTreeRow> rows() && {
    list_from(roots_);
    if (!list_unreached_) return std::move(rows_);
    DeckIndexes unreached = not_listed();
    // Each pass lists one cycle's decks under the first of them by name.
    while (!unreached.empty()) {
      sort_by_name(unreached);
      list_from({unreached.front()});
      // The deck each pass starts from is always listed by it, so this removes at least one entry
      // and the loop ends.
      std::erase_if(unreached, [&](std::size_t i) { return listed_[i]; });
    }
    return std::move(rows_);
  }

 private:
  void sort_by_name(DeckIndexes& group) const {
    std::ranges::stable_sort(group, [&](std::size_t a, std::size_t b) {
      return order_(deck_leaf_name(decks_[a].name), deck_leaf_name(decks_[b].name)) < 0;
    });
  }

  void list_from(DeckIndexes starts) {
    sort_by_name(starts);
    // The stack holds (deck, depth) in reverse so the first sibling comes out first.
    std::vector<std::pair<std::size_t, int>> pending;
    // For roots A and B, with C below A, the stack starts as B, A. A is popped and pushes C, so
    // the rows come out as A at depth 0, C at 1, B at 0.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) pending.emplace_back(*it, 0);
    while (!pending.empty()) {
      const auto [deck, depth] = pending.back();
      pending.pop_back();
      // Ends the walk on a cycle: when A and B name each other as parent, B puts A on the stack
      // again and it is dropped here.
      if (listed_[deck]) continue;
      listed_[deck] = true;
      rows_.push_back({deck, depth});
      const auto found = children_.find(decks_[deck].id);
      if (found == children_.end()) continue;
      DeckIndexes below = found->second;
      sort_by_name(below);
      for (auto it = below.rbegin(); it != below.rend(); ++it) pending.emplace_back(*it, depth + 1);
    }
  }

  DeckIndexes not_listed() const {
    DeckIndexes left;
    for (const std::size_t i : candidates_) {
      if (!listed_[i]) left.push_back(i);
    }
    return left;
  }

  // Held by reference, as is the order below, so the lister must not outlive the call that made
  // it.
  const std::vector<DeckNode>& decks_;
  const NameOrder& order_;
  bool list_unreached_ = false;
  std::vector<bool> listed_;
  DeckIndexes candidates_;
  DeckIndexes roots_;
  std::unordered_map<std::string_view, DeckIndexes> children_;
  std::vector<DeckTreeRow> rows_;
};

// True at the first place of each id.
std::vector<bool> first_of_each_id(const std::vector<DeckNode>& decks) {
  std::vector<bool> first(decks.size(), false);
  std::unordered_set<std::string_view> seen;
  // insert reports true only for an id not seen before, so later repeats stay false.
  for (std::size_t i = 0; i < decks.size(); ++i) first[i] = seen.insert(decks[i].id).second;
  return first;
}

}  // namespace

std::set<std::string> subtree_ids(const std::vector<DeckNode>& decks, std::string_view deck_id) {
  std::unordered_map<std::string_view, std::vector<std::string_view>> children;
  for (const DeckNode& deck : decks) children[deck.parent_id].push_back(deck.id);
  std::set<std::string> ids{std::string(deck_id)};
  std::vector<std::string_view> frontier{deck_id};
  while (!frontier.empty()) {
    std::vector<std::string_view> next;
    for (const auto id : frontier) {
      const auto found = children.find(id);
      if (found == children.end()) continue;
      for (const auto child : found->second) {
        // A child goes into the next level only if its id is new, which stops cycles and repeated
        // ids from being walked twice.
        if (ids.emplace(child).second) next.push_back(child);
      }
    }
    frontier = std::move(next);
  }
  return ids;
}

std::vector<DeckTreeRow> deck_tree_rows(const std::vector<DeckNode>& decks, const NameOrder& order) {
  return ForestLister(decks, first_of_each_id(decks), {.self_parent_is_root = false, .list_unreached = false}, order)
      .rows();
}

std::vector<DeckTreeRow> deck_move_destinations(const std::vector<DeckNode>& decks, std::string_view moving,
                                                const NameOrder& order) {
  // A deck placed inside its own subtree would form a cycle. With B below A and C apart, moving A
  // excludes A and B and leaves C.
  const auto excluded = subtree_ids(decks, moving);
  std::vector<bool> candidate = first_of_each_id(decks);
  for (std::size_t i = 0; i < decks.size(); ++i) {
    if (excluded.contains(std::string(decks[i].id))) candidate[i] = false;
  }
  return ForestLister(decks, candidate, {.self_parent_is_root = false, .list_unreached = false}, order).rows();
}

std::vector<DeckTreeRow> card_move_destinations(const std::vector<DeckNode>& decks, const NameOrder& order) {
  // Both rules are on here: a self-parented deck sorts among the ordinary roots, and other decks
  // that no root reaches come after them.
  return ForestLister(decks, first_of_each_id(decks), {.self_parent_is_root = true, .list_unreached = true}, order)
      .rows();
}

}  // namespace travik::ui
