/*
 * Loads and saves the app-lock state as one upserted row, handing database errors back to the
 * caller.
 */
#include "core/store/repos/app_lock_repo.h"

namespace travik::store {

Result<AppLockRow> AppLockRepo::read() const {
  auto st = conn_.prepare("SELECT configured, failed_attempts, lockout_remaining_ms FROM app_lock WHERE id = 1");
  if (!st) return fail(st.error());
  // Indexes follow the SELECT's column order, so both must change together; any nonzero configured
  // value reads as true.
  auto row = st->first<AppLockRow>([](Row& r) { return AppLockRow{r.int64(0) != 0, r.int32(1), r.int64(2)}; });
  if (!row) return fail(row.error());
  return row->value_or(AppLockRow{});
}

Status AppLockRepo::write(const AppLockRow& row) const {
  // The id is always 1, so once the row exists a write takes the conflict branch and replaces all
  // three values.
  auto st = conn_.prepare(
      "INSERT INTO app_lock (id, configured, failed_attempts, lockout_remaining_ms) VALUES (1, ?1, ?2, ?3) "
      "ON CONFLICT (id) DO UPDATE SET configured = excluded.configured, "
      "failed_attempts = excluded.failed_attempts, lockout_remaining_ms = excluded.lockout_remaining_ms");
  if (!st) return fail(st.error());
  st->bind(1, row.configured).bind(2, row.failed_attempts).bind(3, row.lockout_remaining_ms);
  return st->run();
}

}  // namespace travik::store
