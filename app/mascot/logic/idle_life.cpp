/*
 * Computes the mascot's breathing, ear movement and weight shift for a given moment, keeping
 * nothing between calls. Breath, sway and twitch share one eased back-and-forth wave and differ in
 * half-cycle and scale, while the weight shift chains two spring responses. Breath and sway repeat
 * for as long as time runs; the twitch and the shift take the time since they began.
 */
#include "app/mascot/logic/idle_life.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace travik::mascot {
namespace {

constexpr double kBreathHalfCycle = 2.5;
constexpr double kCelebratingBreathHalfCycle = 0.6;
constexpr double kEarSwayDegrees = 1.5;
constexpr double kEarSwayHalfCycle = 5.0;
constexpr double kTwitchDegrees = 3.0;
constexpr double kTwitchHalfCycle = 0.19;
constexpr double kShiftPoints = 2.0;
constexpr double kShiftHoldSeconds = 1.4;
constexpr double kShiftResponse = 1.4;
constexpr double kShiftDampingFraction = 0.95;

// Qt's Easing.InOutQuad.
double in_out_quad(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// 0 → 1 → 0 over 2 × half, repeating.
double there_and_back(double seconds, double half) {
  if (seconds <= 0 || half <= 0) return 0;
  // The phase runs from 0 to 2 and its second half is mirrored. With a half-cycle of 2.5, 4 s
  // gives 1.6, read as 0.4 and eased to 0.32.
  const double phase = std::fmod(seconds, 2 * half) / half;
  return in_out_quad(phase <= 1 ? phase : 2 - phase);
}

// How far an under-damped spring released at rest has gone towards its
// target after t seconds (0 at the start, 1 at the target).
double spring_progress(double t, double response, double damping_fraction) {
  if (t <= 0) return 0;
  const double omega = 2 * std::numbers::pi / response;
  const double decay = damping_fraction * omega;
  // The damping fraction must stay below 1: at 1 this becomes 0, and the next line divides by it.
  const double damped = omega * std::sqrt(1 - damping_fraction * damping_fraction);
  return 1 - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

}  // namespace

double breath_half_cycle(Mood mood) {
  return mood == Mood::celebrating ? kCelebratingBreathHalfCycle : kBreathHalfCycle;
}

double breath_at(double seconds, double half_cycle) { return there_and_back(seconds, half_cycle); }

double ear_sway_at(double seconds) { return kEarSwayDegrees * there_and_back(seconds, kEarSwayHalfCycle); }

double ear_twitch_at(double since_start) {
  // The shared wave repeats, so it is cut off here after one cycle of 0.38 s.
  if (since_start <= 0 || since_start >= 2 * kTwitchHalfCycle) return 0;
  return kTwitchDegrees * there_and_back(since_start, kTwitchHalfCycle);
}

double weight_shift_at(double since_start) {
  if (since_start <= 0) return 0;
  // Capping the time freezes the first spring at the depth it has reached. The return starts from
  // that depth, so the offset does not jump at 1.4 s.
  const double held = std::min(since_start, kShiftHoldSeconds);
  const double down = kShiftPoints * spring_progress(held, kShiftResponse, kShiftDampingFraction);
  if (since_start <= kShiftHoldSeconds) return down;
  return down * (1 - spring_progress(since_start - kShiftHoldSeconds, kShiftResponse, kShiftDampingFraction));
}

}  // namespace travik::mascot
