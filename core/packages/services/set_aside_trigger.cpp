/*
 * Takes one trigger out of the schema and later recreates it from the SQL text in sqlite_master,
 * which has to be read before the drop removes it.
 */
#include "core/packages/services/set_aside_trigger.h"

namespace travik::packages {

Result<SetAsideTrigger> SetAsideTrigger::begin(store::Connection conn, std::string_view name, std::string_view table) {
  auto st = conn.prepare("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1 AND tbl_name = ?2");
  if (!st) return fail(st.error());
  st->bind(1, name).bind(2, table);
  auto sql = st->scalar_optional_text();
  if (!sql) return fail(sql.error());
  if (!*sql) return SetAsideTrigger(conn, std::nullopt);
  if (auto dropped = conn.execute_batch("DROP TRIGGER " + std::string(name)); !dropped) return fail(dropped.error());
  return SetAsideTrigger(conn, std::move(*sql));
}

Status SetAsideTrigger::restore() {
  if (!sql_) return {};
  auto restored = conn_.execute_batch(*sql_);
  // A failed restore keeps the text, so active() stays true and the call can be repeated.
  if (restored) sql_.reset();
  return restored;
}

}  // namespace travik::packages
