/*
 * Turns the raw window facts and the text-size setting into the coarse tiers that views switch on,
 * as functions without state.
 */
#include "app/ui/layout/layout_tier.h"

namespace travik::ui {

LayoutTier layout_tier_for(bool compact_size_class, double measured_width) {
  if (compact_size_class) return LayoutTier::compact;
  // The bound is inclusive: 900 gives regularLarge, 899.5 gives regularSmall.
  return measured_width >= kRegularLargeMinWidth ? LayoutTier::regularLarge : LayoutTier::regularSmall;
}

FontScaleTier font_scale_for(DynamicTypeSize size) {
  switch (size) {
    case DynamicTypeSize::xSmall:
    case DynamicTypeSize::small:
    case DynamicTypeSize::medium: return FontScaleTier::small;
    case DynamicTypeSize::large: return FontScaleTier::normal;
    case DynamicTypeSize::xLarge:
    case DynamicTypeSize::xxLarge: return FontScaleTier::large;
    // Takes in xxxLarge as well as accessibility1 to accessibility5.
    default: return FontScaleTier::accessibility;
  }
}

bool is_accessibility_size(DynamicTypeSize size) { return size >= DynamicTypeSize::accessibility1; }

}  // namespace travik::ui
