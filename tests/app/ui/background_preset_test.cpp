/*
 * Checks the tables that describe the background presets: their stored texts, kinds, fallbacks,
 * loop videos and display names. It also checks the rule that picks what the window draws. Stored
 * text goes through an exact lookup, and the defaulting variant turns a failed lookup into
 * inkIndigo.
 */
#include "app/ui/backgrounds/background_preset.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace travik::ui {
namespace {

TEST(BackgroundPreset, RawValuesRoundTripAndAreUnique) {
  std::set<std::string_view> raws;
  for (BackgroundPreset preset : all_background_presets()) {
    // The insert reports false for a text already seen, which catches two presets sharing one raw
    // value.
    EXPECT_TRUE(raws.insert(raw_value(preset)).second);
    EXPECT_EQ(background_preset_from_raw(raw_value(preset)), preset);
  }
  // Adding or removing a preset changes this count, and the first and last entries are fixed as
  // well.
  EXPECT_EQ(raws.size(), 19u);
  EXPECT_EQ(all_background_presets().front(), BackgroundPreset::inkIndigo);
  EXPECT_EQ(all_background_presets().back(), BackgroundPreset::isometricLive);
}

TEST(BackgroundPreset, MatchIsExactAndUnknownTextsDrawInkIndigo) {
  EXPECT_EQ(background_preset_or_default("jet_black"), BackgroundPreset::jetBlack);
  EXPECT_EQ(background_preset_or_default("JET_BLACK"), BackgroundPreset::inkIndigo);
  EXPECT_EQ(background_preset_or_default(""), BackgroundPreset::inkIndigo);
  // The plain lookup reports an unknown text as absent, here because of one trailing space, where
  // the defaulting one would hide it.
  EXPECT_FALSE(background_preset_from_raw("jet_black ").has_value());
}

TEST(BackgroundPreset, LivePresetsFallBackToTheirDrawnPreset) {
  using enum BackgroundPreset;
  // This live preset falls back to inkIndigo, not to a drawn preset of its own name. A preset that
  // is not live, such as mosaic below, returns itself.
  EXPECT_EQ(static_fallback(auroraLive), inkIndigo);
  EXPECT_EQ(static_fallback(constellationLive), constellation);
  EXPECT_EQ(static_fallback(isometricLive), isometric);
  EXPECT_EQ(static_fallback(mosaic), mosaic);
  EXPECT_EQ(background_kind(jetBlack), BackgroundKind::solid);
  EXPECT_EQ(background_kind(stipple), BackgroundKind::drawn);
  EXPECT_EQ(background_kind(constellationLive), BackgroundKind::live);
  EXPECT_EQ(loop_video_stem(halftoneLive), "halftone-loop-1920x1080");
  EXPECT_EQ(loop_video_stem(halftone), "");
  EXPECT_EQ(display_name(auroraLive), "Aurora Live");
}

TEST(BackgroundPreset, WhatTheWindowShows) {
  struct Case {
    bool transparent, image, onboarded;
    BackgroundContent expected;
  };
  using enum BackgroundContent;
  // A custom image wins even over transparency. Transparency shows nothing only once onboarded;
  // before that the preset is drawn.
  for (const Case c :
       {Case{true, false, true, nothing}, Case{true, false, false, preset}, Case{true, true, true, customImage},
        Case{false, true, false, customImage}, Case{false, false, true, preset}}) {
    EXPECT_EQ(background_content(c.transparent, c.image, c.onboarded), c.expected)
        << c.transparent << c.image << c.onboarded;
  }
}

}  // namespace
}  // namespace travik::ui
