/*
 * Prepares, binds and runs one write, returning early with the error if preparing fails.
 */
#include "core/ai/store/run_bound.h"

namespace travik::ai {

Status run_bound(store::Connection conn, std::string_view sql, std::string_view first, std::string_view second) {
  auto st = conn.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, first).bind(2, second);
  return st->run();
}

}  // namespace travik::ai
