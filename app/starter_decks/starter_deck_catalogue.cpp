/*
 * Names the Qt resource folder, compiled in, that holds the decks.
 */
#include "starter_deck_catalogue.h"

namespace travik::starter_decks {

QString starter_deck_catalogue_directory() { return QStringLiteral(":/travik/starter_decks"); }

}  // namespace travik::starter_decks
