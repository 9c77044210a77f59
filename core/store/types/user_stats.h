// Per-user game statistics and owned shop items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik {

struct UserStats {
  std::string user_id;
  int32_t streak = 0;
  int32_t gems = 0;
  std::optional<std::string> last_review_date;  // "YYYY-MM-DD"
  int32_t longest_streak = 0;

  bool operator==(const UserStats&) const = default;
};

struct UserItem {
  std::string id;
  std::string user_id;
  std::string item_name;
  int32_t quantity = 1;
  int32_t equipped = 0;  // 0 or 1

  bool operator==(const UserItem&) const = default;
};

}  // namespace travik
