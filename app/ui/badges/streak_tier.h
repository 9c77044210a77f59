#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace travik::ui {

enum class StreakTier { dormant, ember, flame, blaze, wildfire, eternal };

StreakTier streak_tier_for(long long streak_days);

// A gradient stop: hex colour (or "white") and opacity.
struct ColorStop {
  std::string_view hex;
  double opacity = 1.0;
};

struct StreakTierStyle {
  std::string_view display_name_key;
  std::span<const ColorStop> gradient;  // top to bottom, evenly spaced
  double intensity;
  double flicker_amplitude;
  int spark_count;
};

const StreakTierStyle& streak_tier_style(StreakTier tier);

// Badge rim and halo follow the tier's intensity, never the at-risk state.
double badge_rim_opacity(StreakTier tier);
double badge_halo_opacity(StreakTier tier);
// The flame's light (glow, sparks, shadow) drops to 45 % while at risk.
double effective_intensity(StreakTier tier, bool at_risk);

// Streak freezes the milestone celebration announces for a streak length.
std::optional<int> streak_milestone_freezes(long long streak_days);

}  // namespace travik::ui
