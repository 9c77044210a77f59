/*
 * Expands a key and stream number into a sequence of 32-bit words. The constructor fills the fixed
 * part of the input state, block() mixes a copy of it for one counter value, and next_u32() hands
 * out the buffered words, asking for the next block when they run out.
 */
#include "core/srs/chacha.h"

#include <bit>

namespace travik::srs {

namespace {

void quarter_round(std::array<uint32_t, 16>& x, int a, int b, int c, int d) {
  x[a] += x[b];
  x[d] = std::rotl(x[d] ^ x[a], 16);
  x[c] += x[d];
  x[b] = std::rotl(x[b] ^ x[c], 12);
  x[a] += x[b];
  x[d] = std::rotl(x[d] ^ x[a], 8);
  x[c] += x[d];
  x[b] = std::rotl(x[b] ^ x[c], 7);
}

uint32_t load_le32(const uint8_t* bytes) {
  // Assembled byte by byte, so the result does not depend on the host's byte order.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

}  // namespace

template <int Rounds>
ChaChaStream<Rounds>::ChaChaStream(const Key& key, uint64_t stream) {
  // "expand 32-byte k"
  input_[0] = 0x61707865;
  input_[1] = 0x3320646e;
  input_[2] = 0x79622d32;
  input_[3] = 0x6b206574;
  for (int i = 0; i < 8; ++i) input_[4 + i] = load_le32(key.data() + 4 * i);
  input_[14] = static_cast<uint32_t>(stream);
  input_[15] = static_cast<uint32_t>(stream >> 32);
}

template <int Rounds>
typename ChaChaStream<Rounds>::Block ChaChaStream<Rounds>::block(uint64_t counter) const {
  Block state = input_;
  state[12] = static_cast<uint32_t>(counter);
  state[13] = static_cast<uint32_t>(counter >> 32);
  Block x = state;
  // Each pass is two rounds, four columns and then four diagonals, so 12 rounds take six passes.
  for (int i = 0; i < Rounds; i += 2) {
    quarter_round(x, 0, 4, 8, 12);
    quarter_round(x, 1, 5, 9, 13);
    quarter_round(x, 2, 6, 10, 14);
    quarter_round(x, 3, 7, 11, 15);
    quarter_round(x, 0, 5, 10, 15);
    quarter_round(x, 1, 6, 11, 12);
    quarter_round(x, 2, 7, 8, 13);
    quarter_round(x, 3, 4, 9, 14);
  }
  // Adding the input back keeps the rounds from being run in reverse to recover the state.
  for (int i = 0; i < 16; ++i) x[i] += state[i];
  return x;
}

template <int Rounds>
uint32_t ChaChaStream<Rounds>::next_u32() {
  // The position starts at 16, so the first call also lands here and produces block 0.
  if (position_ == buffer_.size()) {
    buffer_ = block(counter_++);
    position_ = 0;
  }
  return buffer_[position_++];
}

template class ChaChaStream<12>;
template class ChaChaStream<20>;

}  // namespace travik::srs
