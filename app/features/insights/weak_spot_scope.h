// The weak-spot report narrowed to a deck scope: weak cards and weak decks
// outside the scope's decks drop out; the leech count and the number of
// cards scanned stay whole-library figures. No scope: the report unchanged.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "core/facade/audit_types.h"

namespace travik::features::insights {

facade::FfiWeakSpotsReport filtered_weak_spots(const facade::FfiWeakSpotsReport& report,
                                               const std::optional<std::set<std::string>>& deck_ids);

// Anything for the struggling section: a weak card, a weak deck or a leech.
bool shows_struggling_section(const std::optional<facade::FfiWeakSpotsReport>& report);

}  // namespace travik::features::insights
