// Which decks an import made a second time: the user had a deck of the same
// name before (most often the same package imported again).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/packages/import_records.h"
#include "core/store/sqlite.h"

namespace travik::packages {

// The names of the user's decks; empty when they cannot be read (the
// notice they feed is not worth failing an import for).
std::set<std::string> existing_deck_names(store::Connection conn, const std::string& user_id);

// The names of `created` that `existing` holds, in `created`'s order, but
// not those whose parent ("A" of "A::B") is such a name itself.
std::vector<std::string> repeated_deck_names(const std::set<std::string>& existing,
                                             const std::vector<ImportedDeck>& created);

}  // namespace travik::packages
