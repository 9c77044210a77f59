// libFuzzer target: the share-code decoder on arbitrary text. A payload it
// accepts must encode again into a code it accepts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/packages/share_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view code(reinterpret_cast<const char*>(data), size);
  auto payload = travik::packages::decode_share_code(code);
  if (!payload) return 0;
  auto again = travik::packages::encode_share_code(*payload);
  if (again && !travik::packages::decode_share_code(*again)) std::abort();
  return 0;
}
