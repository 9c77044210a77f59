/*
 * Converts between names, button strengths and haptic patterns by fixed comparisons. Names must
 * match exactly, case included, and an unknown one gives nullopt rather than a default.
 */
#include "app/ui/haptics/haptic_pattern.h"

namespace travik::ui {

HapticPattern haptic_pattern_for(ImpactStyle style) {
  switch (style) {
    case ImpactStyle::light: return HapticPattern::alignment;
    case ImpactStyle::medium: return HapticPattern::levelChange;
    case ImpactStyle::heavy:
    case ImpactStyle::rigid: return HapticPattern::generic;
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so a
  // compiler can warn when a new enumerator is left out.
  return HapticPattern::generic;
}

std::optional<ImpactStyle> impact_style_from_raw(std::string_view raw) {
  if (raw == "light") return ImpactStyle::light;
  if (raw == "medium") return ImpactStyle::medium;
  if (raw == "heavy") return ImpactStyle::heavy;
  if (raw == "rigid") return ImpactStyle::rigid;
  return std::nullopt;
}

std::optional<HapticPattern> haptic_pattern_from_raw(std::string_view raw) {
  if (raw == "alignment") return HapticPattern::alignment;
  if (raw == "levelChange") return HapticPattern::levelChange;
  if (raw == "generic") return HapticPattern::generic;
  return std::nullopt;
}

// The views refer to string literals, so they never dangle and are null-terminated, which callers
// that pass only data() rely on.
std::string_view raw_value(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::alignment: return "alignment";
    case HapticPattern::levelChange: return "levelChange";
    case HapticPattern::generic: return "generic";
  }
  return "generic";
}

}  // namespace travik::ui
