// The tags of an imported Anki note: the user's tags reused or created, and
// the note linked to each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/packages/services/import_state.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Anki's tag text split at white space, in order (duplicates kept).
std::vector<std::string> split_tags(std::string_view tags);

// Links the note to every tag of `tags`. A repeated tag's second link is a
// uniqueness conflict and is ignored; another link failure is reported on
// standard error and the tag skipped. Fails only when a new tag cannot be
// created.
Status import_note_tags(ImportContext& context, std::string_view tags, const std::string& note_id);

}  // namespace travik::packages
