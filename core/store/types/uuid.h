// Row identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace travik {

// The 16 bytes of a UUID, in the order its text shows them.
using UuidBytes = std::array<std::uint8_t, 16>;

// A random version-4 UUID in lower-case hyphenated form.
std::string new_uuid_v4();
// The same as bytes, and the text of such bytes. Bytes compare in the order
// of their texts.
UuidBytes new_uuid_v4_bytes();
std::string uuid_text(const UuidBytes& bytes);

}  // namespace travik
