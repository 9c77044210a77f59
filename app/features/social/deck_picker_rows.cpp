/*
 * Turns the core's decks into picker rows, leaving out those without cards, and builds the texts
 * that name them.
 */
#include "deck_picker_rows.h"

#include "app/ui/text/deck_leaf_name.h"

namespace travik::features::social {

QString picker_display_name(const std::string& name) { return QString::fromStdString(ui::deck_leaf_name(name)); }

std::vector<PickerDeck> shareable_decks(const std::vector<facade::FfiDeck>& decks) {
  std::vector<PickerDeck> shown;
  for (const auto& deck : decks) {
    if (deck.card_count <= 0) continue;
    // Decks "A::Verbs" and "B::Verbs" both show as "Verbs"; only the id tells them apart.
    shown.push_back({QString::fromStdString(deck.id), picker_display_name(deck.name), deck.card_count});
  }
  return shown;
}

QString share_deck_label(const PickerDeck& deck) {
  return "Share " + deck.display_name + ", " + QString::number(deck.card_count) + " cards";
}

}  // namespace travik::features::social
