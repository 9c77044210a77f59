/*
 * Splits a span of cards into inserts of limited size. Batches before a refused one are not undone
 * here; that is left to the caller's transaction.
 */
#include "core/packages/services/card_writes.h"

#include <algorithm>

#include "core/store/repos/card_repo.h"

namespace travik::packages {

Status create_cards(store::Connection conn, std::span<const Card> cards) {
  const store::CardRepo repo(conn);
  constexpr std::size_t kBatch = store::CardRepo::kMaxCardsPerInsert;
  for (std::size_t begin = 0; begin < cards.size(); begin += kBatch) {
    // With a limit of 100, 250 cards would go out as 100, 100 and 50.
    if (auto created = repo.create_many(cards.subspan(begin, std::min(kBatch, cards.size() - begin))); !created) {
      return created;
    }
  }
  return {};
}

}  // namespace travik::packages
