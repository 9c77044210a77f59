/*
 * Gathers one deck's study queue and merges it into a single list. The limits and today's review
 * count are read before anything is written, so a failure there leaves the deck untouched. Buried
 * cards are then released, and the learning, due and new lists are read in turn, the first error
 * ending the build. The caller finally turns the queue into one sequence with into_ordered, which
 * uses the queue up.
 */
#include "core/store/services/review_queue_service.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"

namespace travik::store {

namespace {

// The settings the queue needs; a user who never saved any gets the same
// values as default_preferences().
struct QueueLimits {
  std::string review_order = "fade_first";
  int64_t new_cards_per_day = 20;
  int32_t max_reviews_per_day = 200;
};

Result<QueueLimits> load_limits(Connection conn, std::string_view user_id) {
  auto preferences = PrefsRepo(conn).find_by_user(user_id);
  if (!preferences) return fail(preferences.error());
  if (!*preferences) return QueueLimits{};
  return QueueLimits{(*preferences)->review_order, (*preferences)->new_cards_per_day,
                     (*preferences)->max_reviews_per_day};
}

// Reviews left today, never negative. Computed wide so that no stored limit
// can overflow; the result always fits 32 bits.
int64_t review_allowance(int32_t max_reviews_per_day, int32_t reviewed_today) {
  // With a limit of 200, 150 reviews leave 50 and 230 reviews leave 0.
  return std::max<int64_t>(0, int64_t{max_reviews_per_day} - int64_t{reviewed_today});
}

}  // namespace

Result<ReviewQueue> ReviewQueueService::build_deck_queue(std::string_view deck_id, std::string_view user_id,
                                                         std::string_view today, std::string_view now_ts) const {
  auto limits = load_limits(conn_, user_id);
  if (!limits) return fail(limits.error());

  // Counted over the learner's local day, across all of the user's decks.
  auto reviewed_today = ReviewRepo(conn_).count_today(user_id, today);
  if (!reviewed_today) return fail(reviewed_today.error());

  CardRepo cards(conn_);
  // Comes before the three card reads so that they see the cards released here.
  if (auto released = cards.auto_unbury(deck_id, today); !released) return fail(released.error());

  ReviewQueue queue;
  auto learning = cards.find_learning_cards(deck_id, now_ts);
  if (!learning) return fail(learning.error());
  queue.learning_cards = std::move(*learning);

  // Only this list draws on the review allowance; the learning steps above are fetched without a
  // limit.
  auto due = cards.find_due_cards(deck_id, today, review_allowance(limits->max_reviews_per_day, *reviewed_today),
                                  limits->review_order, now_ts);
  if (!due) return fail(due.error());
  queue.due_cards = std::move(*due);

  auto fresh = cards.find_new_cards(deck_id, limits->new_cards_per_day);
  if (!fresh) return fail(fresh.error());
  queue.new_cards = std::move(*fresh);
  return queue;
}

// Moves the cards out, so the queue must not be read afterwards. Five due cards, two new ones and
// an interleave of 2 give D1 D2 N1 D3 D4 N2 D5 after the learning cards.
std::vector<Card> ReviewQueue::into_ordered(int32_t interleave) && {
  const size_t every = interleave < 2 ? 1 : static_cast<size_t>(interleave);
  std::vector<Card> ordered;
  ordered.reserve(learning_cards.size() + due_cards.size() + new_cards.size());
  std::move(learning_cards.begin(), learning_cards.end(), std::back_inserter(ordered));

  auto next_new = new_cards.begin();
  for (size_t k = 1; k <= due_cards.size(); ++k) {
    ordered.push_back(std::move(due_cards[k - 1]));
    if (k % every == 0 && next_new != new_cards.end()) ordered.push_back(std::move(*next_new++));
  }
  // Takes the new cards for which there were too few due cards; with no due cards at all, that is
  // the whole new list.
  std::move(next_new, new_cards.end(), std::back_inserter(ordered));
  return ordered;
}

}  // namespace travik::store
