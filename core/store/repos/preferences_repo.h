// The store's gateway to user_preferences: one row of study settings per
// user. A user without a row is normal; callers then use
// default_preferences(), so every part of the system sees the same values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/user_preferences.h"

namespace travik::store {

// The settings of a user who never saved any. They differ from the table's
// column defaults on purpose (for example "fsrs" rather than 'sm2').
UserPreferences default_preferences(std::string_view user_id);

class PrefsRepo {
 public:
  explicit PrefsRepo(Connection conn) : conn_(conn) {}

  // None when the user has no row. A NULL or mistyped column is an error,
  // not a fall-back to the defaults.
  Result<std::optional<UserPreferences>> find_by_user(std::string_view user_id) const;

  // Creates the user's row or overwrites its settings columns. Columns that
  // are not part of the record (display_name) keep their stored value.
  Status upsert(const UserPreferences& preferences) const;

  // The decay weight w20 of the user's stored FSRS parameters; the FSRS-6
  // default when there is no row or the row or its parameters cannot be read.
  double decay_w20(std::string_view user_id) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
