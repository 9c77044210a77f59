#include "app/ui/tokens/motion_token.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace travik::ui {
namespace {

constexpr MotionToken spring_token(std::string_view name, double response, double fraction) {
  return {name, MotionCurve::spring, response, fraction};
}
constexpr MotionToken timed(std::string_view name, MotionCurve curve, double seconds, bool loops_forever = false,
                            bool reverses = false) {
  return {name, curve, seconds, 0, {}, loops_forever, reverses};
}
constexpr MotionToken bezier(std::string_view name, double x1, double y1, double x2, double y2, double seconds) {
  return {name, MotionCurve::timing_curve, seconds, 0, {x1, y1, x2, y2}};
}

constexpr std::array kTokens{
    spring_token("standardSpring", 0.38, 0.7),
    spring_token("bouncySpring", 0.4, 0.6),
    spring_token("gentleSpring", 0.5, 0.8),
    timed("quickFade", MotionCurve::ease_out, 0.28),
    timed("instantFade", MotionCurve::ease_out, 0.1),
    timed("pulseLoop", MotionCurve::ease_in_out, 0.5, true, true),
    timed("standardEase", MotionCurve::ease_in_out, 0.38),
    timed("slowEase", MotionCurve::ease_in_out, 0.5),
    bezier("revealCurve", 0.16, 1, 0.3, 1, 0.5),
    bezier("softCurve", 0.25, 1, 0.5, 1, 0.46),
    bezier("entranceCurve", 0.16, 1, 0.3, 1, 0.5),
    spring_token("flipSpring", 0.46, 0.7),
    spring_token("lockSpring", 0.5, 0.85),
    spring_token("tabIndicatorSpring", 0.42, 0.78),
    spring_token("pressSpring", 0.22, 0.65),
    // Given as (duration 0.5, bounce 0.25): response 0.5, fraction 1 - bounce.
    spring_token("tapReleaseSpring", 0.5, 0.75),
    timed("spin", MotionCurve::linear, 1.2, true, false),
    timed("drainTick", MotionCurve::ease_out, 0.1),
    timed("skeletonPulse", MotionCurve::ease_in_out, 0.6, true, true),
    timed("shimmerSweep", MotionCurve::linear, 1.4, true, false),
    timed("alertPulse", MotionCurve::ease_in_out, 0.5, true, true),
    timed("ratingPress", MotionCurve::ease_out, 0.14),
    timed("reviewFade", MotionCurve::ease_out, 0.22),
    spring_token("reviewSpring", 0.34, 0.92),
    spring_token("panelSpring", 0.35, 0.8),
    timed("breathe", MotionCurve::ease_in_out, 1.4, true, true),
    spring_token("mascotTapSpring", 0.3, 0.7),
    timed("formFade", MotionCurve::ease_out, 0.2),
    timed("mascotTiltOut", MotionCurve::ease_in_out, 0.3),
    timed("mascotTiltBack", MotionCurve::ease_in_out, 0.2),
    timed("mascotSquash", MotionCurve::ease_in, 0.15),
    timed("mascotUnsquash", MotionCurve::ease_out, 0.2),
    timed("mascotSettle", MotionCurve::ease_out, 0.25),
    timed("mascotBlink", MotionCurve::linear, 0.055),
    timed("mascotEarTwitch", MotionCurve::ease_in_out, 0.19),
    spring_token("mascotWeightShift", 1.4, 0.95),
    spring_token("mascotReactionSnap", 0.25, 0.55),
    bezier("mascotReactionPop", 0.34, 1.56, 0.64, 1, 0.6),
    spring_token("mascotReactionBounce", 0.4, 0.55),
    timed("progressStep", MotionCurve::linear, 0.2),
    // Further animation constants of the colour and font catalogue.
    spring_token("popupSpring", 0.4, 0.75),
    // The fade of a dialog or prompt opening and closing.
    timed("dialogFade", MotionCurve::ease_in_out, 0.18),
    timed("mascotEase", MotionCurve::ease_in_out, 0.4),
    spring_token("mascotBounce", 0.3, 0.5),
    timed("mascotBreathe", MotionCurve::ease_in_out, 2.5, true, true),
};

double angular_frequency(double response) { return 2 * std::numbers::pi / response; }

}  // namespace

std::span<const MotionToken> motion_tokens() { return kTokens; }

std::optional<MotionToken> find_motion_token(std::string_view name) {
  const auto it = std::ranges::find(kTokens, name, &MotionToken::name);
  if (it == kTokens.end()) return std::nullopt;
  return *it;
}

SpringCoefficients spring_coefficients(double response, double damping_fraction) {
  const double omega = angular_frequency(response);
  return {1.0, omega * omega, 2 * damping_fraction * omega};
}

SteppedSpring stepped_spring(double response, double damping_fraction) {
  // One Qt step maps (distance, velocity) through a matrix of trace
  // 2 - h * spring - damping and determinant 1 - damping. Choosing both so
  // that its eigenvalues are exp(p * h) for the poles p of the physical
  // spring makes the steps land on the physical spring's path; plainly
  // scaling stiffness and damping by h would damp a stiff spring far more
  // than asked (its overshoot a third smaller).
  const double h = kSpringAnimationStepSeconds;
  const double omega = angular_frequency(response);
  const double zeta = std::max(damping_fraction, 0.0);
  const double decay = std::exp(-zeta * omega * h);
  const double swing =
      zeta < 1 ? std::cos(omega * std::sqrt(1 - zeta * zeta) * h) : std::cosh(omega * std::sqrt(zeta * zeta - 1) * h);
  const double damping = 1 - decay * decay;
  return {(2 - damping - 2 * decay * swing) / h, damping, 1.0};
}

double spring_settle_seconds(double response, double damping_fraction) {
  // The envelope of the response decays as exp(-fraction * omega * t).
  constexpr double kTolerance = 0.005;
  const double omega = angular_frequency(response);
  const double decay = std::max(damping_fraction, 0.05) * omega;
  return -std::log(kTolerance) / decay;
}

double spring_overshoot(double response, double damping_fraction) {
  if (damping_fraction >= 1) return 0;
  const double z = std::max(damping_fraction, 0.0);
  return std::exp(-std::numbers::pi * z / std::sqrt(1 - z * z));
}

double back_overshoot_parameter(double overshoot) {
  // Peak of 1 + (t-1)^2 ((s+1)(t-1) + s) over t in [0, 1], found by scanning;
  // it grows monotonically with s, so bisection on s finds the match.
  const auto peak = [](double s) {
    double best = 0;
    for (int i = 0; i <= 400; ++i) {
      const double u = i / 400.0 - 1;
      best = std::max(best, u * u * ((s + 1) * u + s) + 1);
    }
    return best - 1;
  };
  if (overshoot <= 0) return 0;
  double low = 0;
  double high = 10;
  for (int i = 0; i < 50; ++i) {
    const double mid = (low + high) / 2;
    (peak(mid) < overshoot ? low : high) = mid;
  }
  return (low + high) / 2;
}

}  // namespace travik::ui
