// The user's decks as the desktop asks for them (desktop search): read from
// the deck list the deck indexer keeps in the widgets' shared container, so
// no database is opened. No stored list, or one that does not decode, gives
// no decks; a stored "[]" gives none either.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "widgets/shared/deck_list.h"

namespace travik::system {

// A deck with the due count it had when the list was written.
using DeckEntity = widgets::WidgetDeck;

// "12 due", "1 due", "0 due".
QString deck_entity_subtitle(const DeckEntity& deck);

// All decks, in the stored order.
std::vector<DeckEntity> all_deck_entities();
// The decks whose id is one of `ids`, in the stored order, whatever `ids`
// repeats.
std::vector<DeckEntity> deck_entities_with_ids(const QStringList& ids);
// The decks whose name contains every one of `terms`, case-insensitively;
// all decks when `terms` holds nothing but empty texts.
std::vector<DeckEntity> deck_entities_matching_all(const QStringList& terms);

}  // namespace travik::system
