// The study queue of one deck: due learning steps, review cards due today
// and new cards, within the user's daily limits, merged into the order the
// review screen walks.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::store {

// The gathered queue, each list already in its own order.
struct ReviewQueue {
  std::vector<Card> learning_cards;  // learning and relearning steps due by now
  std::vector<Card> due_cards;       // review cards due by today, within today's allowance
  std::vector<Card> new_cards;       // new cards, within the daily new-card limit

  // Learning cards first, then the review cards with one new card placed
  // after every `interleave`-th of them (values below 2 count as 1), then
  // the new cards left over.
  std::vector<Card> into_ordered(int32_t interleave) &&;
};

class ReviewQueueService {
 public:
  explicit ReviewQueueService(Connection conn) : conn_(conn) {}

  // `today` is the learner's local day ("YYYY-MM-DD"); `now_ts` the current
  // instant as ISO 8601 UTC text. Releases the deck's buried cards whose day
  // has passed before reading; that write stays even if a later read fails.
  Result<ReviewQueue> build_deck_queue(std::string_view deck_id, std::string_view user_id, std::string_view today,
                                       std::string_view now_ts) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
