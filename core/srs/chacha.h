// The ChaCha keystream (Bernstein) in its original layout: 256-bit key,
// 64-bit block counter in state words 12-13, 64-bit stream number in words
// 14-15. The interval fuzz draws from ChaCha12.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace travik::srs {

template <int Rounds>
class ChaChaStream {
 public:
  using Key = std::array<uint8_t, 32>;
  using Block = std::array<uint32_t, 16>;

  explicit ChaChaStream(const Key& key, uint64_t stream = 0);

  // The next keystream word: consecutive little-endian 32-bit words, block
  // after block.
  uint32_t next_u32();

  // The keystream block for a given counter (the state is unchanged).
  Block block(uint64_t counter) const;

 private:
  Block input_{};
  Block buffer_{};
  uint64_t counter_ = 0;
  size_t position_ = 16;  // words consumed from buffer_
};

using ChaCha12 = ChaChaStream<12>;

extern template class ChaChaStream<12>;
extern template class ChaChaStream<20>;

}  // namespace travik::srs
