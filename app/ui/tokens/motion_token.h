#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace travik::ui {

enum class MotionCurve { spring, ease_in, ease_out, ease_in_out, linear, timing_curve };

// One named animation of the interface. For springs `duration` is the
// response (the period of the undamped spring) and `damping_fraction` its
// damping ratio; for a timing curve `control_points` are x1, y1, x2, y2 of
// a cubic Bezier as in CSS.
struct MotionToken {
  std::string_view name;
  MotionCurve curve;
  double duration;
  double damping_fraction = 0;
  std::array<double, 4> control_points{};
  bool repeats_forever = false;
  bool autoreverses = false;
};

// Every token, in declaration order. The table is a compile-time constant,
// so reading it from several threads is safe.
std::span<const MotionToken> motion_tokens();
std::optional<MotionToken> find_motion_token(std::string_view name);

// A spring given as (response, damping fraction) in physical terms:
// mass 1, stiffness (2 pi / response)^2, damping 4 pi * fraction / response.
struct SpringCoefficients {
  double mass;
  double stiffness;
  double damping;
};
SpringCoefficients spring_coefficients(double response, double damping_fraction);

// The same spring in the terms of Qt Quick's SpringAnimation, which steps
// every 16 ms: velocity += (spring * distance - damping * velocity) / mass,
// then value += velocity * 0.016. The values are chosen so that the steps
// follow the physical spring (same period, decay and overshoot); `damping`
// stays below 1, Qt's cap.
inline constexpr double kSpringAnimationStepSeconds = 0.016;
struct SteppedSpring {
  double spring;
  double damping;
  double mass;
};
SteppedSpring stepped_spring(double response, double damping_fraction);

// Seconds until a spring from rest at 0 towards 1 stays within 0.5 % of 1.
double spring_settle_seconds(double response, double damping_fraction);

// Largest overshoot beyond the target of an under-damped spring, as a
// fraction of the distance (0 for fraction >= 1).
double spring_overshoot(double response, double damping_fraction);

// The "back" parameter of an ease-out-back curve whose peak overshoots by
// the given fraction; lets toolkits without springs imitate one.
double back_overshoot_parameter(double overshoot);

}  // namespace travik::ui
