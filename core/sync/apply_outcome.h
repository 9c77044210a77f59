// What applying one remote row did to the local copy, and how the cards' and
// the decks' appliers count it in their report.
#pragma once

#include <string>

#include "core/sync/sync_records.h"

namespace travik::sync {

// Written: the remote row replaced or added the local one. Same: both were
// already equal. Lost: the local row is newer and stays. Skipped: nothing to
// apply it to. DeletedHere: the row was deleted on this device and stays so.
enum class Outcome { Written, Same, Lost, Skipped, DeletedHere };

// Adds the row `id` to the report's count or list of its outcome; Same
// leaves the report as it is.
void count_outcome(ApplyReport& report, const std::string& id, Outcome outcome);

}  // namespace travik::sync
