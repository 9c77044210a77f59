// The FSRS-6 memory model: the 21 weights, their stored form, and the
// formulas shared by the state machine, the optimizer, the forecast, the
// memory sky and tutor mode.
//
// The formulas are templates over the scalar type: everything runs them on
// double, and the optimizer's tests run them on dual numbers (exact
// derivatives) to check the optimizer's hand-written ones. A scalar type T
// must be constructible from double, support the arithmetic operators, be
// found by exp/log/pow through ADL (or std), and expose its plain value
// through value_of().
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "core/srs/rating.h"
#include "core/store/types/error.h"

namespace travik::srs {

inline constexpr size_t kWeightCount = 21;
using Weights = std::array<double, kWeightCount>;
template <class T>
using WeightsOf = std::array<T, kWeightCount>;

// FSRS-6 defaults, w0 ... w20.
inline constexpr Weights kDefaultWeights = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                            0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                            1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kDefaultDecay = 0.1542;
// ln(1 / 0.9): the curve is shaped so that R = 0.9 when t = S.
inline constexpr double kLnInverseNinetyPercent = 0.10536051565782628;
inline constexpr double kMinStability = 0.001;
inline constexpr double kMaxStability = 36500.0;
inline constexpr double kMinDifficulty = 1.0;
inline constexpr double kMaxDifficulty = 10.0;
inline constexpr double kMinDecay = 0.1;
inline constexpr double kMaxDecay = 0.8;

// The single reader of the stored weights (user_preferences.fsrs_parameters):
// upgrades 17- and 19-weight vectors, falls back to the defaults for any
// other defect, and bounds the decay. Fails only when the text is not a
// JSON array of numbers ("Failed to parse FSRS parameters: {}").
Result<Weights> parse_params(std::string_view text);

inline double value_of(double x) { return x; }

// clamp(x, lo, hi) that leaves a value that is not a number as it is.
template <class T>
T clamp_nan_preserving(const T& x, double lo, double hi) {
  if (value_of(x) < lo) return T(lo);
  if (value_of(x) > hi) return T(hi);
  return x;
}

template <class T>
T clamp_stability(const T& s) {
  return clamp_nan_preserving(s, kMinStability, kMaxStability);
}

template <class T>
T clamp_difficulty(const T& d) {
  return clamp_nan_preserving(d, kMinDifficulty, kMaxDifficulty);
}

// F = e^(ln(1/0.9) / decay) - 1.
template <class T>
T forgetting_factor(const T& decay) {
  using std::exp;
  return exp(T(kLnInverseNinetyPercent) / decay) - T(1.0);
}

// Recall probability t days after a review of a memory of stability S:
// (1 + F t / S)^(-decay), and 1 when t <= 0 or S <= 0.
template <class T>
T retrievability(double elapsed_days, const T& stability, const T& decay) {
  using std::pow;
  if (!(elapsed_days > 0.0) || !(value_of(stability) > 0.0)) return T(1.0);
  return pow(T(1.0) + forgetting_factor(decay) * elapsed_days / stability, -decay);
}

// The same with F already worked out for this decay (a caller scheduling
// many answers under one decay computes it once).
template <class T>
T retrievability(double elapsed_days, const T& stability, const T& decay, const T& factor) {
  using std::pow;
  if (!(elapsed_days > 0.0) || !(value_of(stability) > 0.0)) return T(1.0);
  return pow(T(1.0) + factor * elapsed_days / stability, -decay);
}

inline double retrievability(double elapsed_days, double stability, double decay, double factor) {
  return retrievability<double>(elapsed_days, stability, decay, factor);
}

inline double retrievability(double elapsed_days, double stability, double decay) {
  return retrievability<double>(elapsed_days, stability, decay);
}

// S0(G) = clamp(w[G-1]).
template <class T>
T initial_stability(const WeightsOf<T>& w, Rating rating) {
  return clamp_stability(w[grade(rating) - 1]);
}

// D0(G) = clamp(w4 - e^(w5 (G-1)) + 1, 1, 10).
template <class T>
T initial_difficulty(const WeightsOf<T>& w, Rating rating) {
  using std::exp;
  return clamp_difficulty(w[4] - exp(w[5] * double(grade(rating) - 1)) + T(1.0));
}

// D' = D - w6 (G-3)(10-D)/9, then mean reversion toward D0(easy), which a
// caller may pass in already worked out (it depends on the weights only).
template <class T>
T next_difficulty(const WeightsOf<T>& w, const T& difficulty, Rating rating, const T& easy_initial_difficulty) {
  const double offset = double(grade(rating) - 3);
  T moved = difficulty - w[6] * offset * (T(10.0) - difficulty) / 9.0;
  T reverted = w[7] * easy_initial_difficulty + (T(1.0) - w[7]) * moved;
  return clamp_difficulty(reverted);
}

template <class T>
T next_difficulty(const WeightsOf<T>& w, const T& difficulty, Rating rating) {
  return next_difficulty(w, difficulty, rating, initial_difficulty(w, Rating::Easy));
}

// Successful review at least a day after the previous one. `new_difficulty`
// is the difficulty after this answer; `response_factor` is rho;
// `gain_scale` is e^(w8), which a caller may pass in already worked out.
template <class T>
T stability_after_success(const WeightsOf<T>& w, const T& gain_scale, const T& stability, const T& new_difficulty,
                          const T& recall, Rating rating, double response_factor = 1.0) {
  using std::exp;
  using std::pow;
  T gain = gain_scale * (T(11.0) - new_difficulty) * pow(stability, -w[9]) * (exp((T(1.0) - recall) * w[10]) - T(1.0)) *
           response_factor;
  if (rating == Rating::Hard) gain = gain * w[15];
  if (rating == Rating::Easy) gain = gain * w[16];
  return clamp_stability(stability * (T(1.0) + gain));
}

template <class T>
T stability_after_success(const WeightsOf<T>& w, const T& stability, const T& new_difficulty, const T& recall,
                          Rating rating, double response_factor = 1.0) {
  using std::exp;
  return stability_after_success(w, T(exp(w[8])), stability, new_difficulty, recall, rating, response_factor);
}

// Successful review on the same day: never lowers stability.
template <class T>
T stability_same_day(const WeightsOf<T>& w, const T& stability, Rating rating) {
  using std::exp;
  using std::pow;
  T factor = exp(w[17] * (T(double(grade(rating) - 3)) + w[18])) * pow(stability, -w[19]);
  if (value_of(factor) < 1.0) factor = T(1.0);
  return clamp_stability(stability * factor);
}

// Lapse: the post-lapse stability, capped by S / e^(w17 w18); `cap_divisor`
// is e^(w17 w18), which a caller may pass in already worked out.
template <class T>
T stability_after_lapse(const WeightsOf<T>& w, const T& cap_divisor, const T& stability, const T& new_difficulty,
                        const T& recall) {
  using std::exp;
  using std::pow;
  T forgotten =
      w[11] * pow(new_difficulty, -w[12]) * (pow(stability + T(1.0), w[13]) - T(1.0)) * exp((T(1.0) - recall) * w[14]);
  T cap = stability / cap_divisor;
  T next = (std::isnan(value_of(forgotten)) || value_of(cap) < value_of(forgotten)) ? cap : forgotten;
  return clamp_stability(next);
}

template <class T>
T stability_after_lapse(const WeightsOf<T>& w, const T& stability, const T& new_difficulty, const T& recall) {
  using std::exp;
  return stability_after_lapse(w, T(exp(w[17] * w[18])), stability, new_difficulty, recall);
}

}  // namespace travik::srs
