// A deck row. The goal and sync columns are read by their own queries.
#pragma once

#include <optional>
#include <string>

namespace travik {

struct Deck {
  std::string id;
  std::string user_id;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> share_code;
  std::optional<std::string> parent_id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;

  bool operator==(const Deck&) const = default;
};

}  // namespace travik
