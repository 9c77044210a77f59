// The items each user owns: one user_items row per user and catalog id.
// The table has no uniqueness rule on (user_id, item_name); the services
// keep one row per item by looking it up before they create one.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/user_stats.h"

namespace travik::gamification {

class ItemRepo {
 public:
  explicit ItemRepo(store::Connection conn) : conn_(conn) {}

  // Every row of the user, in the order the store yields them.
  Result<std::vector<UserItem>> find_all_by_user(std::string_view user_id) const;
  // The first row of that user and item name; none when there is none.
  Result<std::optional<UserItem>> find_by_user_and_name(std::string_view user_id, std::string_view item_name) const;

  Status create(const UserItem& item) const;
  // Rewrites item_name, quantity and equipped of the row with the record's
  // id (never its owner); an id that matches no row changes nothing.
  Status update(const UserItem& item) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::gamification
