// The tags table and the note_tags links. Tags attach to notes; a card
// carries the tags of the note it was made from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/tag.h"

namespace travik::store {

class TagRepo {
 public:
  explicit TagRepo(Connection conn) : conn_(conn) {}

  // Names are stored as given; the store compares them byte for byte.
  Status create(const Tag& tag) const;
  Status create_note_tag(const NoteTag& link) const;

  Result<std::vector<Tag>> find_all_by_user(std::string_view user_id) const;
  // Nothing when no tag has the id.
  Result<std::optional<Tag>> find_by_id(std::string_view id) const;
  // Empty for a card without a note and for an id no card has.
  Result<std::vector<Tag>> find_tags_for_card(std::string_view card_id) const;
  Result<std::vector<Tag>> find_tags_for_note(std::string_view note_id) const;

  // The tags of many cards in one statement. Cards without tags are absent
  // from the map. Every id is bound in the one statement, so a list longer
  // than SQLite's host-parameter limit fails as a whole.
  Result<std::unordered_map<std::string, std::vector<Tag>>> find_tags_for_cards_bulk(
      const std::vector<std::string>& card_ids) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
