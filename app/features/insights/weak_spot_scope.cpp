/*
 * Narrows a weak-spot report to a set of decks and decides whether a report has anything to show.
 */
#include "weak_spot_scope.h"

namespace travik::features::insights {

facade::FfiWeakSpotsReport filtered_weak_spots(const facade::FfiWeakSpotsReport& report,
                                               const std::optional<std::set<std::string>>& deck_ids) {
  // An absent set means no narrowing, whereas an empty set keeps no card or deck.
  if (!deck_ids) return report;
  facade::FfiWeakSpotsReport filtered;
  filtered.leech_count = report.leech_count;
  filtered.total_cards_scanned = report.total_cards_scanned;
  for (const auto& card : report.weak_cards) {
    if (deck_ids->contains(card.deck_id)) filtered.weak_cards.push_back(card);
  }
  for (const auto& deck : report.weak_decks) {
    if (deck_ids->contains(deck.deck_id)) filtered.weak_decks.push_back(deck);
  }
  return filtered;
}

bool shows_struggling_section(const std::optional<facade::FfiWeakSpotsReport>& report) {
  // The leech count is never narrowed, so it can show the section for a scope without weak cards.
  return report && (!report->weak_cards.empty() || !report->weak_decks.empty() || report->leech_count > 0);
}

}  // namespace travik::features::insights
