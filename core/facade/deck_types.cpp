/*
 * Joins a stored deck with its rollup figures, matched by deck id, into the record the application
 * sees.
 */
#include "core/facade/deck_types.h"

namespace travik::facade {

// A missing description or parent becomes an empty string, so callers cannot tell an absent
// description from an empty one.
FfiDeck to_ffi(const Deck& deck, const std::unordered_map<std::string, store::DeckDashboardCounts>& rollup) {
  store::DeckDashboardCounts counts;
  if (auto entry = rollup.find(deck.id); entry != rollup.end()) counts = entry->second;
  return FfiDeck{.id = deck.id,
                 .name = deck.name,
                 .description = deck.description.value_or(""),
                 .card_count = counts.card_count,
                 .due_count = counts.due_count,
                 .new_count = counts.new_count,
                 .parent_id = deck.parent_id.value_or(""),
                 .est_minutes = counts.est_minutes,
                 .learning_count = counts.learning_count,
                 .mastery_pct = counts.mastery_pct,
                 .review_due_count = counts.review_due_count};
}

}  // namespace travik::facade
