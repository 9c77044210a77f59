// Salted hashes of the app-lock PIN. The core never stores the PIN: the
// application keeps the hash text in its own secure storage and asks here
// whether an entered PIN matches it. No database, no state.
//
// Hash text: 32 lowercase hex digits of a random 16-byte salt, "$", then 64
// lowercase hex digits of SHA-256 over the raw salt bytes followed by the
// PIN's UTF-8 bytes (97 characters in all).
#pragma once

#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::auth {

// Fails with InvalidInput "PIN cannot be empty" for an empty PIN, and with
// Internal when the secure random source cannot be used (no hash is made).
Result<std::string> hash_pin(std::string_view pin);

// A wrong PIN is not an error: it returns false. Fails with InvalidInput for
// an empty PIN or a hash text that is not "salt$digest" in hexadecimal.
Result<bool> verify_pin(std::string_view pin, std::string_view pin_hash);

}  // namespace travik::auth
