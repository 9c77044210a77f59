/*
 * Holds the window's raw inputs and derives the tiers from them on each read, so no stored tier
 * can go stale. Each setter drops an unchanged value and passes the assignment to update(), which
 * compares the tiers before and after and signals accordingly.
 */
#include "app/ui/layout/travik_layout.h"

#include <algorithm>

namespace travik::ui {

QString layout_tier_name(LayoutTier tier) {
  switch (tier) {
    case LayoutTier::compact: return QStringLiteral("compact");
    case LayoutTier::regularSmall: return QStringLiteral("regularSmall");
    case LayoutTier::regularLarge: break;
  }
  return QStringLiteral("regularLarge");
}

QString font_scale_name(FontScaleTier tier) {
  switch (tier) {
    case FontScaleTier::small: return QStringLiteral("small");
    case FontScaleTier::normal: break;
    case FontScaleTier::large: return QStringLiteral("large");
    case FontScaleTier::accessibility: return QStringLiteral("accessibility");
  }
  return QStringLiteral("normal");
}

TravikLayoutEnvironment TravikLayout::environment() const {
  return {layout_tier_for(compact_, width_), font_scale_for(type_size_)};
}

void TravikLayout::update(auto&& change) {
  // Taken before change() runs, since the tiers are computed from the fields that it overwrites.
  const TravikLayoutEnvironment before = environment();
  const bool was_accessibility = accessibility_text_size();
  change();
  emit changed();
  // The accessibility flag is compared on its own: going from xxxLarge to accessibility1 leaves
  // fontScale at accessibility but flips the flag.
  if (environment() != before || accessibility_text_size() != was_accessibility) emit tiersChanged();
}

void TravikLayout::set_measured_width(double width) {
  if (width == width_) return;
  update([&] { width_ = width; });
}

void TravikLayout::set_compact_size_class(bool compact) {
  if (compact == compact_) return;
  update([&] { compact_ = compact; });
}

void TravikLayout::set_dynamic_type_size(int size) {
  // Clamped before the comparison, so 99 becomes accessibility5, and sending 99 again signals
  // nothing.
  const auto clamped =
      static_cast<DynamicTypeSize>(std::clamp(size, 0, static_cast<int>(DynamicTypeSize::accessibility5)));
  if (clamped == type_size_) return;
  update([&] { type_size_ = clamped; });
}

QString TravikLayout::layout_tier() const { return layout_tier_name(environment().layoutTier); }
QString TravikLayout::font_scale() const { return font_scale_name(environment().fontScale); }

}  // namespace travik::ui
