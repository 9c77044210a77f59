/*
 * Checks how width and size class choose a layout tier, how the text size chooses a font scale,
 * and how TravikLayout puts the two together. The object recomputes its tiers as its inputs are
 * set and emits tiersChanged when a tier differs from before. Its tiers read as strings, while the
 * free functions return enums.
 */
#include "app/ui/layout/layout_tier.h"
#include "app/ui/layout/travik_layout.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(LayoutTier, WidthThresholdAndCompactSizeClass) {
  struct Case {
    bool compact;
    double width;
    LayoutTier expected;
  };
  // The threshold of 900 belongs to the large tier, and 899.5 shows that the width is not rounded
  // first. A compact size class wins over any width, even 2000.
  for (const Case c : {Case{false, 900, LayoutTier::regularLarge}, Case{false, 899.5, LayoutTier::regularSmall},
                       Case{false, 0, LayoutTier::regularSmall}, Case{false, 2000, LayoutTier::regularLarge},
                       Case{true, 2000, LayoutTier::compact}, Case{true, 100, LayoutTier::compact}}) {
    EXPECT_EQ(layout_tier_for(c.compact, c.width), c.expected) << c.compact << " " << c.width;
  }
}

TEST(LayoutTier, FontScaleFromTextSize) {
  using enum DynamicTypeSize;
  const std::pair<DynamicTypeSize, FontScaleTier> cases[] = {{xSmall, FontScaleTier::small},
                                                             {medium, FontScaleTier::small},
                                                             {large, FontScaleTier::normal},
                                                             {xLarge, FontScaleTier::large},
                                                             {xxLarge, FontScaleTier::large},
                                                             {xxxLarge, FontScaleTier::accessibility},
                                                             {accessibility1, FontScaleTier::accessibility},
                                                             {accessibility5, FontScaleTier::accessibility}};
  for (const auto& [size, expected] : cases) EXPECT_EQ(font_scale_for(size), expected) << static_cast<int>(size);
  // The two limits differ by one step: xxxLarge already takes the accessibility font scale but
  // does not count as an accessibility size.
  EXPECT_FALSE(is_accessibility_size(xxxLarge));
  EXPECT_TRUE(is_accessibility_size(accessibility1));
}

TEST(TravikLayoutObject, StartsRegularLargeAndSignalsOnlyWhenATierChanges) {
  TravikLayout layout;
  EXPECT_EQ(layout.layout_tier(), "regularLarge");
  EXPECT_EQ(layout.font_scale(), "normal");
  // The spy's count runs on through the whole test, so each number below is a total and not the
  // signals of the last call.
  QSignalSpy tiers(&layout, &TravikLayout::tiersChanged);
  layout.set_measured_width(950);  // still regularLarge
  EXPECT_EQ(tiers.count(), 0);
  layout.set_measured_width(899.5);
  EXPECT_EQ(tiers.count(), 1);
  EXPECT_EQ(layout.layout_tier(), "regularSmall");
  // The width is still 899.5 here; the size class alone moves the tier from regularSmall to
  // compact.
  layout.set_compact_size_class(true);
  EXPECT_EQ(layout.layout_tier(), "compact");
  layout.set_dynamic_type_size(static_cast<int>(DynamicTypeSize::accessibility2));
  EXPECT_EQ(layout.font_scale(), "accessibility");
  EXPECT_TRUE(layout.accessibility_text_size());
  // Three changes made three signals: the width, the size class and the text size. The step to 950
  // added none.
  EXPECT_EQ(tiers.count(), 3);
}

}  // namespace
}  // namespace travik::ui
