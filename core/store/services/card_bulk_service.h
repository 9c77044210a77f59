// Bulk edits of the card browser's multi-selection. Each call is one
// transaction: every listed card changes, or on the first failure none does.
// Each returns the number of rows its statements changed; ids that name no
// card are not errors, they only lower the count. The calls that change a
// card's columns stamp its updated_at with `now`, given in the canonical
// text form ("YYYY-MM-DDTHH:MM:SS.mmmZ").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"

namespace travik::store {

class CardBulkService {
 public:
  explicit CardBulkService(Connection conn) : conn_(conn) {}

  // Deletes the cards; the schema removes their reviews and full-text
  // entries and records tombstones.
  Result<uint64_t> bulk_delete(const std::vector<std::string>& card_ids) const;
  // Links the tag to the cards' notes; existing links are skipped and not
  // counted. Cards without a note take no tag (the facade gives them one
  // first).
  Result<uint64_t> bulk_add_tag(const std::vector<std::string>& card_ids, std::string_view tag_id) const;
  // Unlinks the tag from the cards' notes; counts links removed, so two
  // cards of one note count once.
  Result<uint64_t> bulk_remove_tag(const std::vector<std::string>& card_ids, std::string_view tag_id) const;
  Result<uint64_t> bulk_suspend(const std::vector<std::string>& card_ids, std::string_view now) const;
  Result<uint64_t> bulk_unsuspend(const std::vector<std::string>& card_ids, std::string_view now) const;
  Result<uint64_t> bulk_flag(const std::vector<std::string>& card_ids, int32_t flag, std::string_view now) const;
  // Moves the cards to the target deck; a note they were made from moves
  // along once all of its cards are in the target. Counts the cards moved.
  // A target that names no deck fails the call.
  Result<uint64_t> bulk_move(const std::vector<std::string>& card_ids, std::string_view target_deck_id,
                             std::string_view now) const;

 private:
  // The only card columns a bulk edit may set.
  enum class BulkColumn { Suspended, Flag };

  Result<uint64_t> bulk_set_column(const std::vector<std::string>& card_ids, BulkColumn column, int64_t value,
                                   std::string_view now) const;

  Connection conn_;
};

}  // namespace travik::store
