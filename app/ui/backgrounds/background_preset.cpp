#include "app/ui/backgrounds/background_preset.h"

#include <algorithm>

namespace travik::ui {
namespace {

struct PresetInfo {
  BackgroundPreset preset;
  std::string_view raw;
  std::string_view name;
  BackgroundPreset fallback;
  std::string_view video;
};

using enum BackgroundPreset;

// Rows must stand in enum order, because info() uses the enum's number as the index; a swapped row
// would give one preset another's data. Static presets name themselves as fallback. auroraLive has
// no drawn twin, so it falls back to inkIndigo.
constexpr std::array<PresetInfo, kBackgroundPresetCount> kPresets{{
    {inkIndigo, "ink_indigo", "Ink Indigo", inkIndigo, ""},
    {spaceGrey, "space_grey", "Space Grey", spaceGrey, ""},
    {solidDark, "solid_dark", "Solid Dark", solidDark, ""},
    {jetBlack, "jet_black", "Jet Black", jetBlack, ""},
    {graphPaper, "graph_paper", "Graph Paper", graphPaper, ""},
    {topographic, "topographic", "Topographic", topographic, ""},
    {blueprint, "blueprint", "Blueprint", blueprint, ""},
    {halftone, "halftone", "Halftone", halftone, ""},
    {isometric, "isometric", "Isometric", isometric, ""},
    {constellation, "constellation", "Constellation", constellation, ""},
    {schematic, "schematic", "Schematic", schematic, ""},
    {mosaic, "mosaic", "Mosaic", mosaic, ""},
    {stipple, "stipple", "Stipple", stipple, ""},
    {constellationLive, "constellation_live", "Constellation Live", constellation, "constellation-loop-1920x1080"},
    {topographicLive, "topographic_live", "Topographic Live", topographic, "topographic-loop-1920x1080"},
    {blueprintLive, "blueprint_live", "Blueprint Live", blueprint, "blueprint-loop-1920x1080"},
    {halftoneLive, "halftone_live", "Halftone Live", halftone, "halftone-loop-1920x1080"},
    {auroraLive, "aurora_live", "Aurora Live", inkIndigo, "aurora-loop-1920x1080"},
    {isometricLive, "isometric_live", "Isometric Live", isometric, "isometric-loop-1920x1080"},
}};

// There is no range check: the value must be a declared enumerator, not a number cast from
// elsewhere.
const PresetInfo& info(BackgroundPreset preset) { return kPresets[static_cast<std::size_t>(preset)]; }

}  // namespace

std::array<BackgroundPreset, kBackgroundPresetCount> all_background_presets() {
  std::array<BackgroundPreset, kBackgroundPresetCount> all{};
  std::ranges::transform(kPresets, all.begin(), &PresetInfo::preset);
  return all;
}

std::string_view raw_value(BackgroundPreset preset) { return info(preset).raw; }
std::string_view display_name(BackgroundPreset preset) { return info(preset).name; }

// Relies on the enum listing solid presets first, then drawn, then live. halftone is 7, above
// jetBlack (3) but not above stipple (12), so it is drawn. A new preset must go inside its own
// group.
BackgroundKind background_kind(BackgroundPreset preset) {
  if (preset <= jetBlack) return BackgroundKind::solid;
  if (preset <= stipple) return BackgroundKind::drawn;
  return BackgroundKind::live;
}

std::optional<BackgroundPreset> background_preset_from_raw(std::string_view raw) {
  const auto it = std::ranges::find(kPresets, raw, &PresetInfo::raw);
  if (it == kPresets.end()) return std::nullopt;
  return it->preset;
}

BackgroundPreset background_preset_or_default(std::string_view raw) {
  return background_preset_from_raw(raw).value_or(inkIndigo);
}

BackgroundPreset static_fallback(BackgroundPreset preset) { return info(preset).fallback; }
std::string_view loop_video_stem(BackgroundPreset preset) { return info(preset).video; }

// A custom image wins over transparency, and until onboarding is completed a transparent window
// still gets the preset.
BackgroundContent background_content(bool transparent_window, bool has_custom_image, bool onboarding_completed) {
  if (transparent_window && !has_custom_image && onboarding_completed) return BackgroundContent::nothing;
  return has_custom_image ? BackgroundContent::customImage : BackgroundContent::preset;
}

}  // namespace travik::ui
