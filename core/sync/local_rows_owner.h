// The account whose rows the signed-out user "local" holds: set when that
// account signs out (its rows move to "local"), cleared when "local" rows
// move into an account again. Absent while "local" holds only work of a
// learner who has not signed out of an account here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"

namespace travik::sync::identity {

Result<std::optional<std::string>> local_rows_owner(store::Connection conn);
// Sets the owner, or clears it when `owner` is absent.
Result<void> set_local_rows_owner(store::Connection conn, std::optional<std::string_view> owner);

}  // namespace travik::sync::identity
