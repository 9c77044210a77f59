/*
 * Reads and writes the app lock's state through AppLockRepo. Both methods only carry the numbers;
 * whether the application is locked is not decided here.
 */
#include "core/facade/travik_database.h"
#include "core/store/repos/app_lock_repo.h"

namespace travik::facade {

FfiResult<FfiAppLockState> TravikDatabase::get_app_lock_state() {
  return with_store([](store::Connection conn) -> FfiResult<FfiAppLockState> {
    auto row = store::AppLockRepo(conn).read();
    if (!row) return ffi_fail(FfiError::from(row.error()));
    return FfiAppLockState{row->configured, row->failed_attempts, row->lockout_remaining_ms};
  });
}

FfiResult<void> TravikDatabase::set_app_lock_state(const FfiAppLockState& state) {
  // Tested before the store is entered, so a refused state leaves the stored one as it was. Zero
  // is accepted for both.
  if (state.failed_attempts < 0 || state.lockout_remaining_ms < 0) {
    return ffi_fail(FfiError::invalid_input("App lock counts cannot be negative"));
  }
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    return lift(store::AppLockRepo(conn).write({state.configured, state.failed_attempts, state.lockout_remaining_ms}));
  });
}

}  // namespace travik::facade
