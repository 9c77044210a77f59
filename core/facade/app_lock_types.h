// The app lock's state on this computer as the application sees it.
#pragma once

#include <cstdint>

namespace travik::facade {

struct FfiAppLockState {
  bool configured = false;           // a PIN guards the application
  int32_t failed_attempts = 0;       // failed PIN checks since the last unlock, >= 0
  int64_t lockout_remaining_ms = 0;  // lockout still to serve while the app runs, >= 0

  bool operator==(const FfiAppLockState&) const = default;
};

}  // namespace travik::facade
