/*
 * Implements the PCG32 generator, where next() moves the 64-bit state forward and then scrambles
 * the old state into 32 bits.
 */
#include "core/srs/pcg32.h"

#include <bit>

namespace travik::srs {

Pcg32 Pcg32::seeded(uint64_t seed, uint64_t stream) {
  // Shifting and setting the low bit makes the increment odd for every stream; stream 3 gives 7.
  Pcg32 generator(0, (stream << 1) | 1);
  generator.advance();
  generator.state_ += seed;
  generator.advance();
  return generator;
}

uint32_t Pcg32::next() {
  const uint64_t old = state_;
  advance();
  return output(old);
}

uint32_t Pcg32::output(uint64_t state) {
  const auto xorshifted = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
  const auto rotation = static_cast<int>(state >> 59);
  return std::rotr(xorshifted, rotation);
}

}  // namespace travik::srs
