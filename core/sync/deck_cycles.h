// Two devices that each move one deck under the other make, once both moves
// are applied, a loop of decks with no top-level deck above it.
#pragma once

#include <string>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::sync {

// Breaks every parent loop among the stored decks: in each loop the deck
// with the latest version (the greatest id among versions of the same
// instant) becomes top-level, stamped just after that version and left to
// be pushed, so every device that meets the loop breaks it alike and the
// break wins over the move that closed the loop. Returns the decks changed.
// Reads every deck's parent once; walks without recursion.
Result<std::vector<std::string>> break_parent_cycles(store::Connection conn);

}  // namespace travik::sync
