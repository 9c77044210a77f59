/*
 * Builds the deck choices by putting a fixed entry with an empty id before the stored decks. Both
 * lookups load that full list and then narrow it, so the fixed entry is filtered by the same rules
 * as a real deck.
 */
#include "deck_picker.h"

#include "widgets/shared/deck_list.h"

namespace travik::widgets {

std::vector<WidgetDeckEntity> load_deck_entities() {
  std::vector<WidgetDeckEntity> entities{{"", kAllDecksName}};
  // With no readable deck list the result is still the single "All Decks" entry, not an empty
  // list.
  if (const auto decks = read_deck_list()) {
    for (const auto& deck : *decks) entities.push_back({deck.id, deck.name});
  }
  return entities;
}

std::vector<WidgetDeckEntity> deck_entities_for(const QStringList& ids) {
  auto entities = load_deck_entities();
  keep_deck_ids(entities, ids);
  return entities;
}

std::vector<WidgetDeckEntity> deck_entities_matching(const QString& text) {
  auto entities = load_deck_entities();
  keep_deck_names_containing(entities, text);
  return entities;
}

}  // namespace travik::widgets
