// IEEE 754 operations whose WebAssembly semantics differ from plain C++:
// min and max with signed zeros and NaN propagation, round-to-nearest-even,
// sign operations on the raw bits, and checked or saturating conversions.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace travik::plugins::wasm::fops {

template <class F>
F min(F a, F b) {
  if (std::isnan(a) || std::isnan(b)) return a + b;  // propagates a quieted NaN
  if (a == b) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}

template <class F>
F max(F a, F b) {
  if (std::isnan(a) || std::isnan(b)) return a + b;
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

// Rounding functions of the C library may hand back a signalling NaN
// unchanged; WebAssembly wants it quieted like any arithmetic result.
template <class F>
F ceil(F a) {
  return std::isnan(a) ? a + a : std::ceil(a);
}
template <class F>
F floor(F a) {
  return std::isnan(a) ? a + a : std::floor(a);
}
template <class F>
F trunc(F a) {
  return std::isnan(a) ? a + a : std::trunc(a);
}
// Round to nearest, ties to even (the default rounding mode).
template <class F>
F nearest(F a) {
  return std::isnan(a) ? a + a : std::nearbyint(a);
}

// The sign bit of each width.
inline constexpr uint32_t kSign32 = 0x8000'0000u;
inline constexpr uint64_t kSign64 = 0x8000'0000'0000'0000ull;

enum class TruncError { None, NaN, Overflow };

// Float to integer conversion that traps: returns the result or why it failed.
// Bounds are compared in double, which holds every f32 exactly.
template <class I>
TruncError trunc_checked(double x, I& out) {
  if (std::isnan(x)) return TruncError::NaN;
  constexpr bool is_signed = std::numeric_limits<I>::is_signed;
  constexpr int bits = std::numeric_limits<I>::digits + (is_signed ? 1 : 0);
  // 2^(bits-1) and 2^bits as doubles.
  const double half = std::ldexp(1.0, bits - 1);
  const double full = std::ldexp(1.0, bits);
  if constexpr (is_signed) {
    if (bits == 64) {
      if (!(x >= -half && x < half)) return TruncError::Overflow;
    } else {
      if (!(x > -half - 1.0 && x < half)) return TruncError::Overflow;
    }
  } else {
    if (!(x > -1.0 && x < full)) return TruncError::Overflow;
  }
  out = static_cast<I>(std::trunc(x));
  return TruncError::None;
}

template <class I>
I trunc_saturating(double x) {
  if (std::isnan(x)) return 0;
  I out{};
  if (trunc_checked<I>(x, out) == TruncError::None) return out;
  return x < 0 ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

}  // namespace travik::plugins::wasm::fops
