/*
 * Passes the dashboard's figures and decks on to the desktop hooks. The widget values go through
 * unchanged, while the decks are first copied into the index's own records.
 */
#include "system_neighbours.h"

namespace travik::features::dashboard {

void SystemNeighbours::write_widget_snapshot(int64_t due, int64_t streak, int64_t longest_streak, int64_t gems,
                                             std::optional<QDate> last_review) {
  hooks_.widget_writer().write(due, streak, longest_streak, gems, last_review);
}

void SystemNeighbours::index_decks(const std::vector<DashboardDeck>& decks) {
  std::vector<system::IndexedDeck> indexed;
  indexed.reserve(decks.size());
  for (const auto& deck : decks) {
    // Only the id, name, description and due count reach the index; other deck fields stay behind.
    indexed.push_back({QString::fromStdString(deck.id), QString::fromStdString(deck.name),
                       QString::fromStdString(deck.description), deck.due_count});
  }
  hooks_.deck_index().index(indexed);
}

}  // namespace travik::features::dashboard
