// The learner's target recall, which the forecast and the deck audit measure
// cards against.
#pragma once

#include <string_view>

#include "core/store/sqlite.h"

namespace travik::store {

// The user's stored preference (0 to 1), 0.9 when the user has no
// preferences row; a failed read is the database's error.
Result<double> desired_retention(Connection conn, std::string_view user_id);

}  // namespace travik::store
