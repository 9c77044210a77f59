#pragma once

#include <optional>
#include <string_view>

namespace travik::ui {

// The strengths a button asks for, and the three patterns a haptic
// performer knows.
enum class ImpactStyle { light, medium, heavy, rigid };
enum class HapticPattern { alignment, levelChange, generic };

// light → alignment, medium → level change, heavy and rigid → generic.
HapticPattern haptic_pattern_for(ImpactStyle style);

std::optional<ImpactStyle> impact_style_from_raw(std::string_view raw);
std::optional<HapticPattern> haptic_pattern_from_raw(std::string_view raw);
std::string_view raw_value(HapticPattern pattern);

}  // namespace travik::ui
