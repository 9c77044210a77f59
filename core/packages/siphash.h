// SipHash-1-3 with an all-zero key: the checksum Anki collections written by
// this program carry for a note's first field.
#pragma once

#include <cstdint>
#include <string_view>

namespace travik::packages {

std::uint64_t siphash13_zero_key(std::string_view bytes);

// The note checksum: SipHash-1-3 over the text's bytes followed by 0xFF,
// low 32 bits.
std::uint32_t anki_field_checksum(std::string_view text);

}  // namespace travik::packages
