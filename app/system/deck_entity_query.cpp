/*
 * Answers deck queries by reading the stored list at each call and removing what does not match,
 * which is why the stored order survives.
 */
#include "deck_entity_query.h"

namespace travik::system {

QString deck_entity_subtitle(const DeckEntity& deck) { return QString("%1 due").arg(deck.due_count); }

std::vector<DeckEntity> all_deck_entities() { return widgets::read_deck_list().value_or(std::vector<DeckEntity>{}); }

std::vector<DeckEntity> deck_entities_with_ids(const QStringList& ids) {
  auto decks = all_deck_entities();
  widgets::keep_deck_ids(decks, ids);
  return decks;
}

std::vector<DeckEntity> deck_entities_matching_all(const QStringList& terms) {
  auto decks = all_deck_entities();
  // Each term narrows what the previous one left, so a deck must match them all.
  for (const QString& term : terms) widgets::keep_deck_names_containing(decks, term);
  return decks;
}

}  // namespace travik::system
