// Hashes of the app-lock PIN. The core never stores the PIN: the application
// keeps the hash text in its own secure storage and asks here whether an
// entered PIN matches it. No database, no state.
//
// Hash text: libsodium's Argon2id string ("$argon2id$v=19$m=...,t=...,p=1$
// <salt>$<hash>", at interactive limits or more), salted afresh on every
// call. A four-digit PIN has only 10,000 values, so the hash has to be slow:
// whoever reads the stored text must pay a memory-hard hash per guess.
//
// Older installations stored 32 lowercase hex digits of a random 16-byte
// salt, "$", then 64 hex digits of SHA-256 over the raw salt bytes followed
// by the PIN's UTF-8 bytes (97 characters). Such a text still verifies;
// `pin_hash_needs_rehash` says it should be replaced after the next unlock.
#pragma once

#include <string>
#include <string_view>

#include "core/store/types/error.h"

namespace travik::auth {

// Fails with InvalidInput "PIN cannot be empty" for an empty PIN, and with
// Internal when the secure random source or the memory the hash needs cannot
// be had (no hash is made).
Result<std::string> hash_pin(std::string_view pin);

// A wrong PIN is not an error: it returns false. Fails with InvalidInput for
// an empty PIN or a hash text that is neither form above (an Argon2id text
// whose parameters the library refuses, or one beyond the size limit, is
// malformed too).
Result<bool> verify_pin(std::string_view pin, std::string_view pin_hash);

// True for the older SHA-256 form and for an Argon2id text weaker than the
// limits `hash_pin` uses now; false for a current hash. Ask only about a
// text that has just verified.
bool pin_hash_needs_rehash(std::string_view pin_hash);

}  // namespace travik::auth
