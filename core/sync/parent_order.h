// Orders a batch of decks so that a deck comes after every deck of the
// batch that is its parent.
#pragma once

#include <vector>

#include "core/sync/sync_records.h"

namespace travik::sync {

// Otherwise the batch order is kept; decks in a parent cycle keep the
// order in which the walk meets them.
std::vector<SyncDeck> parents_first(const std::vector<SyncDeck>& decks);

}  // namespace travik::sync
