// The card browser's search criteria as the application gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/store/services/card_search_filter.h"

namespace travik::facade {

// Empty texts, a negative flag and false switches set no condition; the
// switches can only narrow the search to cards that have the property.
struct FfiSearchFilter {
  std::string query;       // free text with inline operators
  std::string deck_id;     // exactly this deck
  std::string card_state;  // "new", "learning", "review" or "relearning"
  std::string card_type;
  std::vector<std::string> tag_names;  // the ids of the selected tags
  int32_t flag = -1;                   // 0 asks for unflagged cards
  bool flagged_only = false;           // any flag above 0
  bool bookmarked_only = false;
  bool suspended_only = false;
  bool leech_only = false;
  std::optional<std::vector<std::string>> card_ids;  // an empty list matches nothing
  // "due_date", "interval", "ease_factor" or "lapses"; anything else sorts
  // by creation time.
  std::string sort_by;
  bool sort_desc = false;
  int32_t limit = 50;  // negative: every match after the offset
  int32_t offset = 0;

  bool operator==(const FfiSearchFilter&) const = default;
};

store::CardSearchFilter to_search_filter(const FfiSearchFilter& filter);

}  // namespace travik::facade
