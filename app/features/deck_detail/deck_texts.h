// The computed texts of the deck screen: the deck-deletion dialog, the
// tutor focus line and the overview panel's numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "deck_detail_records.h"

namespace travik::features::deck_detail {

struct DeckDeletionTexts {
  std::string title;    // Delete "Spanish" and its 12 cards?
  std::string message;  // what else goes, and that it cannot be undone
  std::string confirm;  // "Delete 12 cards", "Delete 1 card", "Delete deck"
  std::string cancel;   // "Keep deck"

  bool operator==(const DeckDeletionTexts&) const = default;
};

// `cards` and `sub_decks` count the whole subtree the deletion removes.
DeckDeletionTexts deck_deletion_texts(const std::string& deck_name, std::int64_t cards, std::int64_t sub_decks);

// "3 cards need re-learning · 4 still consolidating", "1 card needs
// re-learning", "2 still consolidating"; none when the profile has nothing
// to re-learn or consolidate.
std::optional<std::string> tutor_focus_summary(const StruggleProfile& profile);

// The mastery ring's colour token (a TravikColor name): ≥ 80 "emerald",
// ≥ 50 "blue", ≥ 20 "gold", "textTertiary" below.
std::string mastery_color_role(double mastery_pct);
// The whole percent, the fraction dropped: 79.9 → "79%".
std::string mastery_text(double mastery_pct);

}  // namespace travik::features::deck_detail
