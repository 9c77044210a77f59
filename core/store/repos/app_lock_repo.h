// The store's gateway to app_lock: this computer's app-lock state, one row
// (id 1) beside the data it guards, so that deleting a settings file or a
// keychain item does not open the lock. The PIN's hash itself lives in the
// desktop's keychain.
#pragma once

#include <cstdint>

#include "core/store/sqlite.h"

namespace travik::store {

struct AppLockRow {
  bool configured = false;           // a PIN guards the application
  int32_t failed_attempts = 0;       // failed PIN checks since the last unlock, >= 0
  int64_t lockout_remaining_ms = 0;  // lockout still to serve while the app runs, >= 0
};

class AppLockRepo {
 public:
  explicit AppLockRepo(Connection conn) : conn_(conn) {}

  // The stored state; no row reads as no PIN, no failures, no lockout.
  Result<AppLockRow> read() const;
  // Creates or overwrites the row.
  Status write(const AppLockRow& row) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
