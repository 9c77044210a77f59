// How much of an answer's body a transfer keeps: a 2xx body up to the
// options' body limit, all of it or none; of a failure's body what its
// error excerpt needs.
#pragma once

#include <cstddef>
#include <string>

#include "core/ai/http_client.h"

namespace travik::ai {

// A failure's body is read this far past its excerpt, so that a secret
// crossing the excerpt's end is still found whole and replaced.
inline constexpr std::size_t kSecretLookahead = 16 * 1024;

// The bytes of a failure's body read for its excerpt.
std::size_t error_read_limit(const HttpClientOptions& options);

// Appends `length` bytes of a failure's body to `body`, no further than
// `limit` bytes in all; false once the body is cut there.
bool collect_error_body(std::string& body, const char* data, std::size_t length, std::size_t limit);

// Whether `length` more bytes of a 2xx body, after the `received` ones,
// stay within `body_limit`.
bool fits_body_limit(std::size_t received, std::size_t length, std::size_t body_limit);

}  // namespace travik::ai
