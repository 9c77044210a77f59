// The review log of an Anki package as store review rows of the imported
// cards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/packages/services/import_state.h"

namespace travik::packages {

// Anki's answer button as this program's rating text; any other button
// counts as "good".
const char* rating_for_ease(std::int32_t ease);

// The UTC calendar year of a review-log id (milliseconds since 1970); none
// when the day lies beyond any date the calendar can write.
std::optional<std::int32_t> revlog_year(std::int64_t id);

// Stores a review row for every log row whose Anki card was linked to an
// imported card. Rows dated before 2000 or after next year are skipped and
// warned about; rows of unlinked cards and failed inserts are dropped.
void import_review_log(ImportContext& context, ImportProgressSink* progress);

}  // namespace travik::packages
