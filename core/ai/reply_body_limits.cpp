/*
 * Bounds how many bytes of a reply body are kept, for error bodies and successful ones.
 */
#include "core/ai/reply_body_limits.h"

#include <algorithm>

namespace travik::ai {

std::size_t error_read_limit(const HttpClientOptions& options) {
  return options.error_excerpt_bytes + kSecretLookahead;
}

bool collect_error_body(std::string& body, const char* data, std::size_t length, std::size_t limit) {
  if (body.size() + length <= limit) {
    body.append(data, length);
    return true;
  }
  // With a limit of 10 and 8 bytes held, a piece of 5 adds 2 and returns false.
  body.append(data, limit - std::min(limit, body.size()));
  return false;
}

bool fits_body_limit(std::size_t received, std::size_t length, std::size_t body_limit) {
  // Comparing with the room left avoids overflow in received + length; min stops the subtraction
  // from wrapping below zero.
  return length <= body_limit - std::min(body_limit, received);
}

}  // namespace travik::ai
