// The study facts the mascot reacts to, read from the tables of other
// parts of the store: the display name, the deck studied last and the
// latest ratings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::gamification {

class MascotFactsRepo {
 public:
  explicit MascotFactsRepo(store::Connection conn) : conn_(conn) {}

  // Empty when the user has no preferences row or the value is NULL.
  Result<std::string> display_name(std::string_view user_id) const;
  // The deck of the user's most recently reviewed card; empty when none.
  Result<std::string> last_reviewed_deck_name(std::string_view user_id) const;
  // The ratings of the user's ten newest reviews, newest first.
  Result<std::vector<std::string>> ten_newest_ratings(std::string_view user_id) const;
  // "again" ratings stamped on `utc_day` ("YYYY-MM-DD").
  Result<int32_t> lapses_on(std::string_view user_id, std::string_view utc_day) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::gamification
