#include "core/sync/parent_order.h"

#include <string>
#include <unordered_map>

namespace travik::sync {

namespace {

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

  // Places every batch entry with this id after its parent's entries.
  void place(const std::string& id) {
    if (marks_.contains(id)) return;  // placed, or a cycle back to a deck being placed
    marks_[id] = Mark::Visiting;
    const auto& entries = positions_.at(id);
    for (size_t index : entries) {
      const auto& parent = decks_[index].parent_id;
      if (parent && positions_.contains(*parent)) place(*parent);
    }
    for (size_t index : entries) ordered_.push_back(decks_[index]);
    marks_[id] = Mark::Placed;
  }

  const std::vector<SyncDeck>& decks_;
  std::unordered_map<std::string, std::vector<size_t>> positions_;
  std::unordered_map<std::string, Mark> marks_;
  std::vector<SyncDeck> ordered_;
};

}  // namespace

std::vector<SyncDeck> parents_first(const std::vector<SyncDeck>& decks) { return ParentWalk(decks).run(); }

}  // namespace travik::sync
