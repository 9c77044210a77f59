/*
 * Computes a keyed 64-bit hash by mixing the message, eight bytes at a time, into four words of
 * state. The key sets the starting state, compress absorbs each word, and extra rounds follow
 * before the state is folded into one result.
 */
#include "core/srs/siphash.h"

#include <bit>

namespace travik::srs {

namespace {

struct SipState {
  uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void compress(uint64_t word, int rounds) {
    v3 ^= word;
    for (int i = 0; i < rounds; ++i) round();
    v0 ^= word;
  }
};

// Builds the word byte by byte, so the hash is the same on big-endian machines; a count of 0 gives
// 0.
uint64_t load_le64(const uint8_t* bytes, size_t count) {
  uint64_t word = 0;
  for (size_t i = 0; i < count; ++i) word |= uint64_t{bytes[i]} << (8 * i);
  return word;
}

}  // namespace

template <int CompressionRounds, int FinalizationRounds>
uint64_t sip_hash(std::span<const uint8_t> message, uint64_t key0, uint64_t key1) {
  SipState s{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL, key0 ^ 0x6c7967656e657261ULL,
             key1 ^ 0x7465646279746573ULL};
  const size_t whole = message.size() / 8 * 8;
  for (size_t offset = 0; offset < whole; offset += 8)
    s.compress(load_le64(message.data() + offset, 8), CompressionRounds);
  // Last word: the remaining bytes, with the length's low byte on top.
  const uint64_t tail = load_le64(message.data() + whole, message.size() - whole);
  // At most 7 bytes remain, so the top byte is free for the length. A 10-byte message leaves two
  // bytes in bits 0 to 15 and puts 10 in bits 56 to 63. This word is compressed even when no bytes
  // remain.
  s.compress(tail | (uint64_t{message.size() & 0xff} << 56), CompressionRounds);
  s.v2 ^= 0xff;
  for (int i = 0; i < FinalizationRounds; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// The template body is visible only here, so another choice of round counts needs its own
// instantiation.
template uint64_t sip_hash<1, 3>(std::span<const uint8_t>, uint64_t, uint64_t);
template uint64_t sip_hash<2, 4>(std::span<const uint8_t>, uint64_t, uint64_t);

}  // namespace travik::srs
