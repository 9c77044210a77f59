// A deck as the application sees it, with its own cards' figures from the
// home screen's rollup.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/store/repos/deck_repo.h"
#include "core/store/types/deck.h"

namespace travik::facade {

struct FfiDeck {
  std::string id;
  std::string name;
  std::string description;  // empty when the deck has none
  int32_t card_count = 0;
  int32_t due_count = 0;
  int32_t new_count = 0;
  std::string parent_id;  // empty for a top-level deck
  int32_t est_minutes = 0;
  int32_t learning_count = 0;
  double mastery_pct = 0.0;
  // The cards of due_count in state review (due_count less its learning
  // cards): the due figure to show beside learning_count and new_count.
  int32_t review_due_count = 0;

  bool operator==(const FfiDeck&) const = default;
};

// The deck with the figures of its rollup entry; a deck the rollup does not
// know gets zeros.
FfiDeck to_ffi(const Deck& deck, const std::unordered_map<std::string, store::DeckDashboardCounts>& rollup);

}  // namespace travik::facade
