// The design system's colour tokens the mascot's tables name, as 0xRRGGBB
// (app/ui/qml/TravikColor.qml holds the same values for the views).
#pragma once

#include <cstdint>

namespace travik::mascot::palette {

inline constexpr uint32_t success = 0x44e3a9;
inline constexpr uint32_t accent = 0xc5b4e0;
inline constexpr uint32_t info_blue = 0xa8c7e8;
inline constexpr uint32_t danger = 0xff6b6b;
inline constexpr uint32_t text_tertiary = 0xb8c4d8;
inline constexpr uint32_t text_primary = 0xecf0fa;
inline constexpr uint32_t blush = 0xf4b8c8;
inline constexpr uint32_t warning = 0xfcc94d;
inline constexpr uint32_t deep_violet = 0x7c3aed;
inline constexpr uint32_t violet = 0x8b7cf6;
inline constexpr uint32_t blue = 0x60a5fa;
inline constexpr uint32_t gold = 0xffd700;

}  // namespace travik::mascot::palette
