/*
 * Maps user_items rows to UserItem records and back. Each method prepares its statement, hands
 * back the error if that fails, binds the values, then reads rows through item_from_row or runs
 * the write. No transaction is opened here, so a look-up and the write that depends on it are one
 * unit only when the caller holds one.
 */
#include "core/gamification/item_repo.h"

namespace travik::gamification {

namespace {

constexpr std::string_view kFindAllByUser =
    "SELECT id, user_id, item_name, quantity, equipped FROM user_items WHERE user_id = ?1";

constexpr std::string_view kFindByUserAndName =
    "SELECT id, user_id, item_name, quantity, equipped FROM user_items "
    "WHERE user_id = ?1 AND item_name = ?2";

constexpr std::string_view kCreate =
    "INSERT INTO user_items (id, user_id, item_name, quantity, equipped) VALUES (?1, ?2, ?3, ?4, ?5)";

constexpr std::string_view kUpdate = "UPDATE user_items SET item_name = ?1, quantity = ?2, equipped = ?3 WHERE id = ?4";

// Any non-zero stored flag reads as worn; the record holds 0 or 1.
UserItem item_from_row(store::Row& row) {
  // Columns are read by position from 0, so both SELECT lists must keep this order; bound
  // parameters count from 1.
  return UserItem{
      .id = row.text(0),
      .user_id = row.text(1),
      .item_name = row.text(2),
      .quantity = row.int32(3),
      .equipped = row.int64(4) != 0 ? 1 : 0,
  };
}

// Applied on both writes, so that the column receives only 0 or 1 whatever the record holds.
int32_t stored_flag(int32_t equipped) { return equipped != 0 ? 1 : 0; }

}  // namespace

Result<std::vector<UserItem>> ItemRepo::find_all_by_user(std::string_view user_id) const {
  auto st = conn_.prepare(kFindAllByUser);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<UserItem>(item_from_row);
}

Result<std::optional<UserItem>> ItemRepo::find_by_user_and_name(std::string_view user_id,
                                                                std::string_view item_name) const {
  auto st = conn_.prepare(kFindByUserAndName);
  if (!st) return fail(st.error());
  st->bind(1, user_id).bind(2, item_name);
  return st->first<UserItem>(item_from_row);
}

Status ItemRepo::create(const UserItem& item) const {
  auto st = conn_.prepare(kCreate);
  if (!st) return fail(st.error());
  st->bind(1, item.id)
      .bind(2, item.user_id)
      .bind(3, item.item_name)
      .bind(4, item.quantity)
      .bind(5, stored_flag(item.equipped));
  return st->run();
}

Status ItemRepo::update(const UserItem& item) const {
  auto st = conn_.prepare(kUpdate);
  if (!st) return fail(st.error());
  // The id is bound last because ?4 stands in the WHERE clause; the numbers follow kUpdate, not
  // the order used in kCreate.
  st->bind(1, item.item_name).bind(2, item.quantity).bind(3, stored_flag(item.equipped)).bind(4, item.id);
  return st->run();
}

}  // namespace travik::gamification
