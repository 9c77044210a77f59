// The card browser's search criteria: structured fields plus a free-text
// query that may carry inline operators ("tag:", "is:", "prop:ivl").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::store {

enum class CardSortKey { DueDate, CreatedAt, Interval, EaseFactor, Lapses };

struct CardSearchFilter {
  std::optional<std::string> query;
  std::vector<std::string> tag_ids;  // a card matches when its note carries any of them
  // Typed "tag:" names: the note carries a tag of any of these names, letter
  // case aside (Unicode lower case).
  std::vector<std::string> tag_names;
  // Typed "deck:" names: the card is in a deck of any of these names or in
  // one of its sub-decks ("Name::…"), letter case aside (Unicode lower case).
  std::vector<std::string> deck_names;
  std::optional<std::string> user_id;  // only cards of this user's decks; none: every card
  std::optional<std::string> deck_id;  // exactly this deck, no sub-decks
  std::optional<std::string> card_state;
  std::optional<std::string> card_type;
  std::optional<int32_t> flag;
  bool flagged_only = false;  // any flag above 0
  std::optional<bool> bookmarked;
  std::optional<bool> suspended;
  std::optional<bool> buried;
  std::optional<bool> is_leech;
  std::optional<int64_t> interval_min;  // days, inclusive
  std::optional<int64_t> interval_max;
  std::optional<std::string> due_before;  // "YYYY-MM-DD", inclusive
  std::optional<std::string> due_after;
  std::optional<std::string> created_before;  // timestamp text, inclusive
  std::optional<std::string> created_after;
  std::optional<std::vector<std::string>> card_ids;  // an empty list matches nothing
  CardSortKey sort_by = CardSortKey::CreatedAt;
  bool sort_desc = false;
  int64_t limit = 50;  // negative: no limit
  int64_t offset = 0;

  bool operator==(const CardSearchFilter&) const = default;
};

}  // namespace travik::store
