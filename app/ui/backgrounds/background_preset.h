#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace travik::ui {

// The window background presets, in picker order.
enum class BackgroundPreset {
  inkIndigo,
  spaceGrey,
  solidDark,
  jetBlack,
  graphPaper,
  topographic,
  blueprint,
  halftone,
  isometric,
  constellation,
  schematic,
  mosaic,
  stipple,
  constellationLive,
  topographicLive,
  blueprintLive,
  halftoneLive,
  auroraLive,
  isometricLive,
};

inline constexpr std::size_t kBackgroundPresetCount = 19;
std::array<BackgroundPreset, kBackgroundPresetCount> all_background_presets();

enum class BackgroundKind { solid, drawn, live };

std::string_view raw_value(BackgroundPreset preset);
std::string_view display_name(BackgroundPreset preset);
BackgroundKind background_kind(BackgroundPreset preset);
// Exact, case-sensitive match of a stored raw value.
std::optional<BackgroundPreset> background_preset_from_raw(std::string_view raw);
// What callers draw for a stored value: unknown texts fall back to ink indigo.
BackgroundPreset background_preset_or_default(std::string_view raw);
// Live presets map to the drawn preset shown under and instead of the video.
BackgroundPreset static_fallback(BackgroundPreset preset);
// "constellation-loop-1920x1080" for live presets; empty for static ones.
std::string_view loop_video_stem(BackgroundPreset preset);

// What the window background shows for the stored settings.
enum class BackgroundContent { nothing, customImage, preset };
BackgroundContent background_content(bool transparent_window, bool has_custom_image, bool onboarding_completed);

}  // namespace travik::ui
