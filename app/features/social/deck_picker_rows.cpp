#include "deck_picker_rows.h"

namespace travik::features::social {

QString picker_display_name(const std::string& name) {
  const auto cut = name.rfind("::");
  return QString::fromStdString(cut == std::string::npos ? name : name.substr(cut + 2));
}

std::vector<PickerDeck> shareable_decks(const std::vector<facade::FfiDeck>& decks) {
  std::vector<PickerDeck> shown;
  for (const auto& deck : decks) {
    if (deck.card_count <= 0) continue;
    shown.push_back({QString::fromStdString(deck.id), picker_display_name(deck.name), deck.card_count});
  }
  return shown;
}

QString share_deck_label(const PickerDeck& deck) {
  return "Share " + deck.display_name + ", " + QString::number(deck.card_count) + " cards";
}

}  // namespace travik::features::social
