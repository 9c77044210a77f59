/*
 * Sorts a streak length into one of six tiers and derives the badge's look from that tier. The
 * tier doubles as the index into a table of styles, and the opacity functions scale the intensity
 * found there. Milestones are separate and depend on the day count alone.
 */
#include "app/ui/badges/streak_tier.h"

#include <array>

namespace travik::ui {
namespace {

constexpr std::array<ColorStop, 2> kDormant{{{"97a8be", 1.0}, {"97a8be", 0.5}}};
constexpr std::array<ColorStop, 2> kEmber{{{"fbbf24"}, {"d97706"}}};
constexpr std::array<ColorStop, 3> kFlame{{{"fbbf24"}, {"f59e0b"}, {"f97316"}}};
constexpr std::array<ColorStop, 3> kBlaze{{{"fbbf24"}, {"f97316"}, {"ef4444"}}};
constexpr std::array<ColorStop, 4> kWildfire{{{"white"}, {"fbbf24"}, {"f97316"}, {"ef4444"}}};
constexpr std::array<ColorStop, 4> kEternal{{{"white"}, {"fbbf24"}, {"f97316"}, {"d97706"}}};

// Rows must stay in the order of the StreakTier enumerators, because streak_tier_style indexes by
// the enum value without a bounds check.
const std::array<StreakTierStyle, 6> kStyles{{
    {"No streak", kDormant, 0.0, 0.0, 0},
    {"Ember", kEmber, 0.28, 0.045, 0},
    {"Flame", kFlame, 0.45, 0.06, 2},
    {"Blaze", kBlaze, 0.62, 0.075, 3},
    {"Wildfire", kWildfire, 0.8, 0.09, 4},
    {"Eternal", kEternal, 1.0, 0.1, 5},
}};

}  // namespace

// The upper bounds are exclusive: day 6 is still ember, day 7 is flame. Zero and negative lengths
// are dormant.
StreakTier streak_tier_for(long long streak_days) {
  if (streak_days < 1) return StreakTier::dormant;
  if (streak_days < 7) return StreakTier::ember;
  if (streak_days < 30) return StreakTier::flame;
  if (streak_days < 100) return StreakTier::blaze;
  if (streak_days < 365) return StreakTier::wildfire;
  return StreakTier::eternal;
}

const StreakTierStyle& streak_tier_style(StreakTier tier) { return kStyles[static_cast<std::size_t>(tier)]; }

// Runs from 0.3 for dormant to 0.55 for eternal; ember gives 0.3 + 0.25 * 0.28 = 0.37.
double badge_rim_opacity(StreakTier tier) { return 0.3 + 0.25 * streak_tier_style(tier).intensity; }

double badge_halo_opacity(StreakTier tier) { return 0.1 * streak_tier_style(tier).intensity; }

double effective_intensity(StreakTier tier, bool at_risk) {
  const double intensity = streak_tier_style(tier).intensity;
  return at_risk ? intensity * 0.45 : intensity;
}

// Matches the exact day only, so 100 gives 1 but 101 gives nothing.
std::optional<int> streak_milestone_freezes(long long streak_days) {
  switch (streak_days) {
    case 100: return 1;
    case 365: return 2;
    case 1000: return 3;
    default: return std::nullopt;
  }
}

}  // namespace travik::ui
