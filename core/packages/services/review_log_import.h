// The review log of an Anki package as store review rows of the imported
// cards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/packages/services/import_state.h"
#include "core/store/types/calendar.h"
#include "core/store/types/review.h"

namespace travik::packages {

// Anki's answer button as this program's rating text; any other button
// counts as "good".
const char* rating_for_ease(std::int32_t ease);

// The UTC calendar year of a review-log id (milliseconds since 1970); none
// when the day lies beyond any date the calendar can write.
std::optional<std::int32_t> revlog_year(std::int64_t id);

// The last year a review-log row may fall in: the UTC year of `today` + 1.
std::int32_t latest_revlog_year(const CivilDate& today);

// Whether a row of that year is imported (2000 up to `latest_year`).
bool revlog_year_accepted(std::int32_t year, std::int32_t latest_year);

// The store review of an accepted Anki review row of the store card
// `card_id`.
Review review_from_revlog(const AnkiRevlogEntry& row, std::string id, const std::string& card_id,
                          const std::string& user_id);

// Stores a review row for every log row whose Anki card was linked to an
// imported card. Rows dated before 2000 or after next year are skipped and
// warned about; rows of unlinked cards and failed inserts are dropped.
void import_review_log(ImportContext& context, ImportProgressSink* progress);

}  // namespace travik::packages
