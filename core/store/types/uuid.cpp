#include "core/store/types/uuid.h"

#include <sodium.h>

#include <array>
#include <cstdint>

namespace travik {

std::string new_uuid_v4() {
  // sodium_init is idempotent and thread-safe; randombytes works without it
  // on Linux, but calling it keeps the library in its documented state.
  static const int initialised = sodium_init();
  (void)initialised;
  std::array<uint8_t, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0f]);
  }
  return text;
}

}  // namespace travik
