#include "core/store/services/card_bulk_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace travik::store {

namespace {

// At most 900 ids (901 values with the tag id) per tagging statement.
constexpr size_t kTagChunkSize = 900;

constexpr std::string_view kDeleteCard = "DELETE FROM cards WHERE id = ?1";

constexpr std::string_view kMoveCard = "UPDATE cards SET deck_id = ?1, updated_at = ?3 WHERE id = ?2";

// A note follows its cards once the last of them has moved; left behind,
// deleting the old deck would cascade through the note into the moved
// cards. While some of its cards stay, the note stays with them: moved
// along, deleting the target deck would take the cards that never moved
// (deck deletion keeps the note of a card outside the deleted decks).
constexpr std::string_view kMoveNote =
    "UPDATE notes SET deck_id = ?1, updated_at = ?3 "
    "WHERE id = (SELECT note_id FROM cards WHERE id = ?2) AND deck_id IS NOT ?1 "
    "AND NOT EXISTS (SELECT 1 FROM cards c WHERE c.note_id = notes.id AND c.deck_id IS NOT ?1)";

constexpr std::string_view kCardNote = "SELECT note_id FROM cards WHERE id = ?1";

constexpr std::string_view kRemoveTag = "DELETE FROM note_tags WHERE note_id = ?1 AND tag_id = ?2";

std::string add_tag_sql(size_t id_count) {
  std::string placeholders;
  for (size_t i = 0; i < id_count; ++i) placeholders += i == 0 ? "?" : ",?";
  return fmt::format(
      "INSERT OR IGNORE INTO note_tags (note_id, tag_id) SELECT note_id, ? FROM cards "
      "WHERE note_id IS NOT NULL AND id IN ({})",
      placeholders);
}

// The card's note id; none when the card cannot be read, does not exist or
// has no note.
std::optional<std::string> note_of_card(Statement& lookup, const std::string& card_id) {
  lookup.bind(1, card_id);
  std::optional<std::string> note;
  if (auto more = lookup.step(); more && *more) {
    Row row = lookup.row();
    auto value = row.optional_text(0);
    if (lookup.row_status(row)) note = std::move(value);
  }
  lookup.reset();
  return note;
}

// Runs a prepared statement once more and adds its changed rows to `total`.
Status run_counted(Connection conn, Statement& st, uint64_t& total) {
  if (auto status = st.run(); !status) return status;
  total += static_cast<uint64_t>(conn.changes());
  st.reset();
  return {};
}

// Opens the transaction, runs `body(total)` and commits. Any error leaves the
// transaction to roll back when it is dropped.
template <class Body>
Result<uint64_t> in_transaction(Connection conn, Body&& body) {
  auto tx = Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  uint64_t total = 0;
  if (Status status = body(total); !status) return fail(status.error());
  if (auto status = tx->commit(); !status) return fail(status.error());
  return total;
}

}  // namespace

Result<uint64_t> CardBulkService::bulk_delete(const std::vector<std::string>& card_ids) const {
  if (card_ids.empty()) return 0;
  return in_transaction(conn_, [&](uint64_t& total) -> Status {
    auto st = conn_.prepare(kDeleteCard);
    if (!st) return fail(st.error());
    for (const auto& id : card_ids) {
      st->bind(1, id);
      if (auto status = run_counted(conn_, *st, total); !status) return status;
    }
    return {};
  });
}

Result<uint64_t> CardBulkService::bulk_set_column(const std::vector<std::string>& card_ids, BulkColumn column,
                                                  int64_t value, std::string_view now) const {
  if (card_ids.empty()) return 0;
  std::string_view name = column == BulkColumn::Suspended ? "suspended" : "flag";
  std::string sql = fmt::format("UPDATE cards SET {} = ?1, updated_at = ?3 WHERE id = ?2", name);
  return in_transaction(conn_, [&](uint64_t& total) -> Status {
    auto st = conn_.prepare(sql);
    if (!st) return fail(st.error());
    for (const auto& id : card_ids) {
      st->bind(1, value).bind(2, id).bind(3, now);
      if (auto status = run_counted(conn_, *st, total); !status) return status;
    }
    return {};
  });
}

Result<uint64_t> CardBulkService::bulk_suspend(const std::vector<std::string>& card_ids, std::string_view now) const {
  return bulk_set_column(card_ids, BulkColumn::Suspended, 1, now);
}

Result<uint64_t> CardBulkService::bulk_unsuspend(const std::vector<std::string>& card_ids, std::string_view now) const {
  return bulk_set_column(card_ids, BulkColumn::Suspended, 0, now);
}

Result<uint64_t> CardBulkService::bulk_flag(const std::vector<std::string>& card_ids, int32_t flag,
                                            std::string_view now) const {
  return bulk_set_column(card_ids, BulkColumn::Flag, flag, now);
}

Result<uint64_t> CardBulkService::bulk_move(const std::vector<std::string>& card_ids, std::string_view target_deck_id,
                                            std::string_view now) const {
  if (card_ids.empty()) return 0;
  return in_transaction(conn_, [&](uint64_t& total) -> Status {
    auto move_card = conn_.prepare(kMoveCard);
    if (!move_card) return fail(move_card.error());
    auto move_note = conn_.prepare(kMoveNote);
    if (!move_note) return fail(move_note.error());
    for (const auto& id : card_ids) {
      move_card->bind(1, target_deck_id).bind(2, id).bind(3, now);
      if (auto status = run_counted(conn_, *move_card, total); !status) return status;
      // Notes moved are not counted: the count stays the number of cards.
      move_note->bind(1, target_deck_id).bind(2, id).bind(3, now);
      if (auto status = move_note->run(); !status) return status;
      move_note->reset();
    }
    return {};
  });
}

Result<uint64_t> CardBulkService::bulk_add_tag(const std::vector<std::string>& card_ids,
                                               std::string_view tag_id) const {
  if (card_ids.empty()) return 0;
  return in_transaction(conn_, [&](uint64_t& total) -> Status {
    for (size_t begin = 0; begin < card_ids.size(); begin += kTagChunkSize) {
      size_t end = std::min(card_ids.size(), begin + kTagChunkSize);
      auto st = conn_.prepare(add_tag_sql(end - begin));
      if (!st) return fail(st.error());
      st->bind(1, tag_id);
      for (size_t i = begin; i < end; ++i) st->bind(static_cast<int>(i - begin + 2), card_ids[i]);
      if (auto status = run_counted(conn_, *st, total); !status) return status;
    }
    return {};
  });
}

Result<uint64_t> CardBulkService::bulk_remove_tag(const std::vector<std::string>& card_ids,
                                                  std::string_view tag_id) const {
  if (card_ids.empty()) return 0;
  return in_transaction(conn_, [&](uint64_t& total) -> Status {
    auto lookup = conn_.prepare(kCardNote);
    if (!lookup) return fail(lookup.error());
    auto remove = conn_.prepare(kRemoveTag);
    if (!remove) return fail(remove.error());
    for (const auto& id : card_ids) {
      auto note = note_of_card(*lookup, id);
      if (!note) continue;
      remove->bind(1, *note).bind(2, tag_id);
      if (auto status = run_counted(conn_, *remove, total); !status) return status;
    }
    return {};
  });
}

}  // namespace travik::store
