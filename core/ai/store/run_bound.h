// One write statement with two text parameters, as the AI repository's
// deletes by id and user run it.
#pragma once

#include <string_view>

#include "core/store/sqlite.h"

namespace travik::ai {

// Prepares `sql`, binds `first` to ?1 and `second` to ?2 and runs it; the
// database's error when either step fails.
Status run_bound(store::Connection conn, std::string_view sql, std::string_view first, std::string_view second);

}  // namespace travik::ai
