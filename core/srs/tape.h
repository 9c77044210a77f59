// Reverse-mode automatic differentiation over a short computation: every
// operation on a `Traced` value appends one entry (its operands and the
// partial derivatives with respect to them) to a `Tape`, and one backward
// sweep then yields the derivatives of a result with respect to every
// value on the tape. The memory formulas (fsrs.h) are templates over the
// scalar type, so running them on Traced records them.
//
// Forward mode (dual.h) carries every partial derivative through every
// operation; here an operation costs one entry of two partials, whatever
// the number of weights, which is what makes the optimizer's gradient cheap.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace travik::srs {

class Tape {
 public:
  // Entry 0 is a sink: constants point there, so an operation with a
  // constant operand needs no branch, and what flows into it is never read.
  static constexpr uint32_t kSink = 0;

  Tape() { clear(); }

  // Forgets every entry (keeping the storage for the next computation).
  void clear() {
    entries_.clear();
    entries_.push_back({kSink, kSink, 0.0, 0.0});
  }

  // An independent variable: an entry without operands.
  uint32_t variable() { return record(kSink, 0.0, kSink, 0.0); }

  uint32_t record(uint32_t first, double first_partial, uint32_t second, double second_partial) {
    entries_.push_back({first, second, first_partial, second_partial});
    return static_cast<uint32_t>(entries_.size() - 1);
  }

  // d(output)/d(entry) for every entry up to `output`; the returned values
  // stay valid until the next call or clear().
  const std::vector<double>& backpropagate(uint32_t output) {
    adjoints_.assign(entries_.size(), 0.0);
    adjoints_[output] = 1.0;
    for (uint32_t i = output; i > kSink; --i) {
      const double adjoint = adjoints_[i];
      const Entry& entry = entries_[i];
      adjoints_[entry.first] += entry.first_partial * adjoint;
      adjoints_[entry.second] += entry.second_partial * adjoint;
    }
    return adjoints_;
  }

 private:
  struct Entry {
    uint32_t first;
    uint32_t second;
    double first_partial;
    double second_partial;
  };
  std::vector<Entry> entries_;
  std::vector<double> adjoints_;
};

// A value and where it sits on its tape; a constant has no tape.
struct Traced {
  double v = 0.0;
  uint32_t index = Tape::kSink;
  Tape* tape = nullptr;

  Traced() = default;
  Traced(double value) : v(value) {}  // NOLINT(google-explicit-constructor)

  static Traced variable(double value, Tape& tape) {
    Traced x(value);
    x.index = tape.variable();
    x.tape = &tape;
    return x;
  }
};

inline double value_of(const Traced& x) { return x.v; }

namespace tape_detail {

// The result of an operation of value `v` with d(v)/dx = dx and d(v)/dy = dy.
inline Traced result(double v, const Traced& x, double dx, const Traced& y, double dy) {
  Tape* tape = x.tape != nullptr ? x.tape : y.tape;
  Traced r(v);
  if (tape == nullptr) return r;
  r.index = tape->record(x.index, dx, y.index, dy);
  r.tape = tape;
  return r;
}

inline Traced result(double v, const Traced& x, double dx) {
  Traced r(v);
  if (x.tape == nullptr) return r;
  r.index = x.tape->record(x.index, dx, Tape::kSink, 0.0);
  r.tape = x.tape;
  return r;
}

}  // namespace tape_detail

inline Traced operator+(const Traced& x, const Traced& y) { return tape_detail::result(x.v + y.v, x, 1.0, y, 1.0); }
inline Traced operator-(const Traced& x, const Traced& y) { return tape_detail::result(x.v - y.v, x, 1.0, y, -1.0); }
inline Traced operator-(const Traced& x) { return tape_detail::result(-x.v, x, -1.0); }
inline Traced operator*(const Traced& x, const Traced& y) { return tape_detail::result(x.v * y.v, x, y.v, y, x.v); }
inline Traced operator/(const Traced& x, const Traced& y) {
  const double inverse = 1.0 / y.v;
  const double v = x.v * inverse;
  return tape_detail::result(v, x, inverse, y, -v * inverse);
}

// Mixed forms with plain numbers record a single operand.
inline Traced operator+(const Traced& x, double c) { return tape_detail::result(x.v + c, x, 1.0); }
inline Traced operator+(double c, const Traced& x) { return x + c; }
inline Traced operator-(const Traced& x, double c) { return x + (-c); }
inline Traced operator-(double c, const Traced& x) { return tape_detail::result(c - x.v, x, -1.0); }
inline Traced operator*(const Traced& x, double c) { return tape_detail::result(x.v * c, x, c); }
inline Traced operator*(double c, const Traced& x) { return x * c; }
inline Traced operator/(const Traced& x, double c) { return x * (1.0 / c); }

inline Traced exp(const Traced& x) {
  const double v = std::exp(x.v);
  return tape_detail::result(v, x, v);
}

inline Traced log(const Traced& x) { return tape_detail::result(std::log(x.v), x, 1.0 / x.v); }

// x^y for x > 0: d/dx = y x^y / x, d/dy = x^y ln x. The derivative needs
// ln x anyway, so x^y is worked out as e^(y ln x).
inline Traced pow(const Traced& x, const Traced& y) {
  const double ln_x = std::log(x.v);
  const double v = std::exp(y.v * ln_x);
  return tape_detail::result(v, x, y.v * v / x.v, y, v * ln_x);
}

inline Traced pow(const Traced& x, double c) {
  const double v = std::pow(x.v, c);
  return tape_detail::result(v, x, c * v / x.v);
}

}  // namespace travik::srs
