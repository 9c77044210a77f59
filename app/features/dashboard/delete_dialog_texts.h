// The texts of the delete confirmation. Deleting a deck removes every deck
// below it with all their cards, so the dialog counts the whole subtree: all
// descendant decks and the cards of the deck and of every descendant.
#pragma once

#include <string>
#include <vector>

#include "dashboard_records.h"

namespace travik::features::dashboard {

struct DeleteDialogTexts {
  std::string title;    // Delete "Spanish" and its 12 cards?
  std::string message;  // what else goes, and that it cannot be undone
  std::string confirm;  // "Delete 12 Cards", "Delete 1 Card", "Delete deck"
  std::string cancel;   // "Keep deck"
};

// `deck_id` names a deck of `decks`; an unknown id gives the texts of a
// dialog with no deck ("Delete deck?", "Delete").
DeleteDialogTexts delete_dialog_texts(const std::vector<DashboardDeck>& decks, const std::string& deck_id);

}  // namespace travik::features::dashboard
