// Forward-mode automatic differentiation over the 21 FSRS weights: a value
// with its exact partial derivatives. The memory formulas (fsrs.h) are
// templates over the scalar type, so running them on Dual yields the
// gradient of anything they compute: the reference the optimizer's
// hand-written derivatives are checked against.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "core/srs/fsrs.h"

namespace travik::srs {

struct Dual {
  double v = 0.0;
  std::array<double, kWeightCount> d{};

  Dual() = default;
  // A constant: all partial derivatives zero.
  Dual(double value) : v(value) {}  // NOLINT(google-explicit-constructor)

  // The weight with the given index, as an independent variable.
  static Dual variable(double value, size_t index) {
    Dual x(value);
    x.d[index] = 1.0;
    return x;
  }
};

inline double value_of(const Dual& x) { return x.v; }

// r.d = a * x.d + b * y.d
inline void combine(Dual& r, double a, const Dual& x, double b, const Dual& y) {
  for (size_t i = 0; i < kWeightCount; ++i) r.d[i] = a * x.d[i] + b * y.d[i];
}

inline void scale(Dual& r, double a, const Dual& x) {
  for (size_t i = 0; i < kWeightCount; ++i) r.d[i] = a * x.d[i];
}

inline Dual operator+(const Dual& x, const Dual& y) {
  Dual r;
  r.v = x.v + y.v;
  combine(r, 1.0, x, 1.0, y);
  return r;
}

inline Dual operator-(const Dual& x, const Dual& y) {
  Dual r;
  r.v = x.v - y.v;
  combine(r, 1.0, x, -1.0, y);
  return r;
}

inline Dual operator-(const Dual& x) {
  Dual r;
  r.v = -x.v;
  scale(r, -1.0, x);
  return r;
}

inline Dual operator*(const Dual& x, const Dual& y) {
  Dual r;
  r.v = x.v * y.v;
  combine(r, y.v, x, x.v, y);
  return r;
}

inline Dual operator/(const Dual& x, const Dual& y) {
  Dual r;
  r.v = x.v / y.v;
  combine(r, 1.0 / y.v, x, -x.v / (y.v * y.v), y);
  return r;
}

// Mixed forms with plain numbers avoid building constant duals.
inline Dual operator+(const Dual& x, double c) {
  Dual r = x;
  r.v += c;
  return r;
}
inline Dual operator+(double c, const Dual& x) { return x + c; }
inline Dual operator-(const Dual& x, double c) { return x + (-c); }
inline Dual operator-(double c, const Dual& x) {
  Dual r = -x;
  r.v += c;
  return r;
}
inline Dual operator*(const Dual& x, double c) {
  Dual r;
  r.v = x.v * c;
  scale(r, c, x);
  return r;
}
inline Dual operator*(double c, const Dual& x) { return x * c; }
inline Dual operator/(const Dual& x, double c) { return x * (1.0 / c); }

inline Dual exp(const Dual& x) {
  Dual r;
  r.v = std::exp(x.v);
  scale(r, r.v, x);
  return r;
}

inline Dual log(const Dual& x) {
  Dual r;
  r.v = std::log(x.v);
  scale(r, 1.0 / x.v, x);
  return r;
}

// x^y for x > 0: d(x^y) = x^y (y' ln x + y x' / x).
inline Dual pow(const Dual& x, const Dual& y) {
  Dual r;
  r.v = std::pow(x.v, y.v);
  combine(r, r.v * y.v / x.v, x, r.v * std::log(x.v), y);
  return r;
}

inline Dual pow(const Dual& x, double c) {
  Dual r;
  r.v = std::pow(x.v, c);
  scale(r, c * std::pow(x.v, c - 1.0), x);
  return r;
}

}  // namespace travik::srs
