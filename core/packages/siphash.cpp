#include "core/packages/siphash.h"

#include <span>
#include <string>

#include "core/srs/siphash.h"

namespace travik::packages {

std::uint64_t siphash13_zero_key(std::string_view bytes) {
  auto data = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return srs::siphash_1_3(data);
}

std::uint32_t anki_field_checksum(std::string_view text) {
  std::string bytes(text);
  bytes += '\xFF';
  return static_cast<std::uint32_t>(siphash13_zero_key(bytes) & 0xFFFFFFFFu);
}

}  // namespace travik::packages
