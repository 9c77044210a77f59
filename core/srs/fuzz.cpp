#include "core/srs/fuzz.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/srs/chacha.h"
#include "core/srs/pcg32.h"
#include "core/srs/siphash.h"

namespace travik::srs {

namespace {

// SipHash-1-3 (zero key) of the id's UTF-8 bytes and a 0xFF terminator.
// Ids are short (a UUID is 36 bytes), so the message is built on the stack
// unless an id is unusually long.
uint64_t hash_card_id(std::string_view card_id) {
  constexpr size_t kStackBytes = 128;
  const auto terminated = [&](uint8_t* bytes) {
    std::copy(card_id.begin(), card_id.end(), bytes);
    bytes[card_id.size()] = 0xFF;
    return std::span<const uint8_t>(bytes, card_id.size() + 1);
  };
  if (card_id.size() < kStackBytes) {
    std::array<uint8_t, kStackBytes> bytes;
    return siphash_1_3(terminated(bytes.data()));
  }
  std::vector<uint8_t> bytes(card_id.size() + 1);
  return siphash_1_3(terminated(bytes.data()));
}

// Eight PCG32 outputs, each stored little-endian.
ChaCha12::Key expand_seed(uint64_t hash) {
  ChaCha12::Key seed{};
  Pcg32 expander(hash, Pcg32::kDefaultIncrement);
  for (size_t word = 0; word < 8; ++word) {
    expander.advance();
    const uint32_t x = Pcg32::output(expander.state());
    for (size_t byte = 0; byte < 4; ++byte) seed[4 * word + byte] = static_cast<uint8_t>(x >> (8 * byte));
  }
  return seed;
}

// Uniform in [0, span) by widening multiplication with rejection.
uint32_t uniform_below(ChaCha12& generator, uint32_t span) {
  const uint32_t zone = (span << std::countl_zero(span)) - 1;
  while (true) {
    const uint64_t product = uint64_t{span} * generator.next_u32();
    if (static_cast<uint32_t>(product) <= zone) return static_cast<uint32_t>(product >> 32);
  }
}

// The largest offset for this interval: the spread grows with the interval
// but 21 to 29 days get less than 8 to 20.
int32_t fuzz_radius(int32_t interval) {
  if (interval <= 7) return 1;
  if (interval <= 20) return 2;
  return std::max(1, static_cast<int32_t>(std::round(0.05 * interval)));
}

}  // namespace

int32_t apply_fuzz(int32_t interval, std::string_view card_id) {
  if (interval < 3) return interval;
  const int32_t radius = fuzz_radius(interval);
  ChaCha12 generator(expand_seed(hash_card_id(card_id)));
  const auto span = static_cast<uint32_t>(2 * radius + 1);
  const int64_t offset = int64_t{uniform_below(generator, span)} - radius;
  const int64_t fuzzed = int64_t{interval} + offset;
  return static_cast<int32_t>(std::clamp<int64_t>(fuzzed, 1, std::numeric_limits<int32_t>::max()));
}

}  // namespace travik::srs
