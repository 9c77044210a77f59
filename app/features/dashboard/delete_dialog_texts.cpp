/*
 * Looks up the deck, gathers its descendants with descendants_of and builds the wording from two
 * numbers: cards in the whole subtree and decks below. An unknown id returns early with fixed
 * texts.
 */
#include "delete_dialog_texts.h"

#include <algorithm>

#include "deck_list_rows.h"

namespace travik::features::dashboard {
namespace {

const char kKeep[] = "Keep deck";
const char kNoSubDecks[] = "Review history for these cards will be lost. This cannot be undone.";

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

DeleteDialogTexts delete_dialog_texts(const std::vector<DashboardDeck>& decks, const std::string& deck_id) {
  const auto deck = std::find_if(decks.begin(), decks.end(), [&](const DashboardDeck& d) { return d.id == deck_id; });
  if (deck == decks.end()) return {"Delete deck?", kNoSubDecks, "Delete", kKeep};

  const auto below = descendants_of(decks, deck_id);
  int64_t cards = deck->card_count;
  // A deck of 5 cards over one sub-deck of 7 gives "its 12 cards", "1 sub-deck" and "Delete 12
  // Cards".
  for (const DashboardDeck* d : below) cards += d->card_count;
  const auto sub_decks = static_cast<int64_t>(below.size());

  DeleteDialogTexts texts;
  texts.title = "Delete \"" + display_name(*deck) + "\" and its " + plural(cards, "card", "cards") + "?";
  texts.message = sub_decks == 0 ? kNoSubDecks
                                 : "This will also delete " + plural(sub_decks, "sub-deck", "sub-decks") +
                                       " and all review history. This cannot be undone.";
  // The title still says "0 cards" for an empty subtree, but the button names the deck instead.
  texts.confirm = cards == 0 ? "Delete deck" : "Delete " + plural(cards, "Card", "Cards");
  texts.cancel = kKeep;
  return texts;
}

}  // namespace travik::features::dashboard
