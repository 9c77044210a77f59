/*
 * Defines the tiers, the text-size scale and the width bound shared by the mapping functions and
 * by TravikLayout, which combines both tiers into one comparable environment value.
 */
#pragma once

namespace travik::ui {

enum class LayoutTier { compact, regularSmall, regularLarge };
enum class FontScaleTier { small, normal, large, accessibility };

// The user's text-size setting, smallest first.
enum class DynamicTypeSize {
  // Keep the values ascending and without gaps from 0: is_accessibility_size compares by order,
  // and TravikLayout::set_dynamic_type_size clamps an integer into this range and casts it.
  xSmall,
  small,
  medium,
  large,
  xLarge,
  xxLarge,
  xxxLarge,
  accessibility1,
  accessibility2,
  accessibility3,
  accessibility4,
  accessibility5,
};

struct TravikLayoutEnvironment {
  LayoutTier layoutTier = LayoutTier::regularLarge;
  FontScaleTier fontScale = FontScaleTier::normal;
  friend bool operator==(const TravikLayoutEnvironment&, const TravikLayoutEnvironment&) = default;
};

inline constexpr double kRegularLargeMinWidth = 900;
// Width the root assumes before its first measurement.
inline constexpr double kInitialMeasuredWidth = 1000;

LayoutTier layout_tier_for(bool compact_size_class, double measured_width);
FontScaleTier font_scale_for(DynamicTypeSize size);
bool is_accessibility_size(DynamicTypeSize size);

}  // namespace travik::ui
