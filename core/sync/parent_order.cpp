#include "core/sync/parent_order.h"

#include <string>
#include <unordered_map>

namespace travik::sync {

namespace {

// Places the batch entries of a deck after those of its parents. A pulled
// chain can be as deep as the batch is long, so nothing here recurses.
class ParentWalk {
 public:
  explicit ParentWalk(const std::vector<SyncDeck>& decks) : decks_(decks) {
    for (size_t i = 0; i < decks.size(); ++i) positions_[decks[i].id].push_back(i);
  }

  std::vector<SyncDeck> run() {
    for (const auto& deck : decks_) place(deck.id);
    return std::move(ordered_);
  }

 private:
  enum class Mark { Visiting, Placed };

  // Depth first over the parents in the batch, with an explicit stack. A
  // deck already met is placed, or is on the stack: a cycle, left as met.
  void place(const std::string& root) {
    if (marks_.contains(root)) return;
    marks_[root] = Mark::Visiting;
    std::vector<std::pair<const std::string*, size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
      auto& [id, next_entry] = stack.back();
      const auto& entries = positions_.at(*id);
      if (next_entry < entries.size()) {
        const auto& parent = decks_[entries[next_entry++]].parent_id;
        if (parent && positions_.contains(*parent) && !marks_.contains(*parent)) {
          marks_[*parent] = Mark::Visiting;
          stack.emplace_back(&*parent, 0);
        }
        continue;
      }
      for (size_t index : entries) ordered_.push_back(decks_[index]);
      marks_[*id] = Mark::Placed;
      stack.pop_back();
    }
  }

  const std::vector<SyncDeck>& decks_;
  std::unordered_map<std::string, std::vector<size_t>> positions_;
  std::unordered_map<std::string, Mark> marks_;
  std::vector<SyncDeck> ordered_;
};

}  // namespace

std::vector<SyncDeck> parents_first(const std::vector<SyncDeck>& decks) { return ParentWalk(decks).run(); }

}  // namespace travik::sync
