// SipHash (Aumasson and Bernstein), 64-bit output. The interval fuzz seeds
// from SipHash-1-3 with both key halves zero; SipHash-2-4 shares the code.
#pragma once

#include <cstdint>
#include <span>

namespace travik::srs {

template <int CompressionRounds, int FinalizationRounds>
uint64_t sip_hash(std::span<const uint8_t> message, uint64_t key0, uint64_t key1);

inline uint64_t siphash_1_3(std::span<const uint8_t> message, uint64_t key0 = 0, uint64_t key1 = 0) {
  return sip_hash<1, 3>(message, key0, key1);
}

inline uint64_t siphash_2_4(std::span<const uint8_t> message, uint64_t key0, uint64_t key1) {
  return sip_hash<2, 4>(message, key0, key1);
}

extern template uint64_t sip_hash<1, 3>(std::span<const uint8_t>, uint64_t, uint64_t);
extern template uint64_t sip_hash<2, 4>(std::span<const uint8_t>, uint64_t, uint64_t);

}  // namespace travik::srs
