// The starter decks the application carries: manifest.json and one Anki
// package per subject, built from the card lists of this folder. A learner
// with no backend installs from this copy.
#pragma once

#include <QString>

namespace travik::starter_decks {

// The resource folder that holds the catalogue (":/travik/starter_decks").
QString starter_deck_catalogue_directory();

}  // namespace travik::starter_decks
