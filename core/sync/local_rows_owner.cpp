/*
 * Stores which account the local rows belong to, as a single row with id 1; having no row means no
 * owner.
 */
#include "core/sync/local_rows_owner.h"

namespace travik::sync::identity {

Result<std::optional<std::string>> local_rows_owner(store::Connection conn) {
  auto st = conn.prepare("SELECT user_id FROM local_rows_owner WHERE id = 1");
  if (!st) return fail(st.error());
  return st->first<std::string>([](store::Row& row) { return row.text(0); });
}

Result<void> set_local_rows_owner(store::Connection conn, std::optional<std::string_view> owner) {
  // The fixed id makes a new owner replace the previous one. The DELETE has no parameter, so
  // nothing is bound for it.
  auto st = conn.prepare(owner ? "INSERT OR REPLACE INTO local_rows_owner (id, user_id) VALUES (1, ?1)"
                               : "DELETE FROM local_rows_owner");
  if (!st) return fail(st.error());
  if (owner) st->bind(1, *owner);
  return st->run();
}

}  // namespace travik::sync::identity
