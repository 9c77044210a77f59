#include "app/ui/working/working_narration.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace travik::ui {

std::optional<std::size_t> current_narration_tier(std::span<const WorkingNarration::Tier> tiers,
                                                  double elapsed_seconds) {
  for (std::size_t i = tiers.size(); i-- > 0;) {
    if (tiers[i].after <= elapsed_seconds) return i;
  }
  return std::nullopt;
}

std::string elapsed_badge_text(double seconds) {
  // Beyond any real elapsed time the value is clamped rather than overflowing.
  constexpr double kLimit = 1e15;
  if (!std::isfinite(seconds)) seconds = seconds > 0 ? kLimit : 0;
  const auto whole = static_cast<long long>(std::floor(std::clamp(seconds, -kLimit, kLimit)));
  if (whole > 59) return std::to_string(whole / 60) + "m " + std::to_string(whole % 60) + "s";
  return std::to_string(whole) + "s";
}

std::string streaming_caret_glyph(double seconds_since_reference, bool reduce_motion) {
  static constexpr const char* kCaret = "\u258D";
  if (reduce_motion) return kCaret;
  const double ticks = std::trunc(seconds_since_reference / 0.53);
  if (!std::isfinite(ticks)) return kCaret;
  return std::fmod(ticks, 2.0) == 0 ? kCaret : "";
}

StepState working_step_state(long long index, long long active_index) {
  if (index < active_index) return StepState::done;
  if (index == active_index) return StepState::inProgress;
  return StepState::pending;
}

SkeletonBand skeleton_band(double offered_width, double width_fraction, double phase) {
  const double line = offered_width * width_fraction;
  const double band = line * 0.6;
  return {line, band, (line + band) * phase - band};
}

}  // namespace travik::ui
