// PCG32 (O'Neill): a 64-bit linear congruential state with the XSH-RR
// output function. The interval fuzz uses its output function to expand a
// hash into a 32-byte seed.
#pragma once

#include <cstdint>

namespace travik::srs {

class Pcg32 {
 public:
  static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
  static constexpr uint64_t kDefaultIncrement = 11634580027462260723ULL;

  // The raw generator: `state` as it is, `increment` (must be odd).
  Pcg32(uint64_t state, uint64_t increment) : state_(state), increment_(increment) {}

  // The reference seeding: the stream selects the increment.
  static Pcg32 seeded(uint64_t seed, uint64_t stream);

  // Advances and returns the output of the state before the advance.
  uint32_t next();

  uint64_t state() const { return state_; }
  void advance() { state_ = state_ * kMultiplier + increment_; }

  // XSH-RR: xorshift high bits, then a random rotation.
  static uint32_t output(uint64_t state);

 private:
  uint64_t state_;
  uint64_t increment_;
};

}  // namespace travik::srs
