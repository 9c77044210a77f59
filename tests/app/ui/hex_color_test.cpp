#include "app/ui/tokens/hex_color.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

struct HexCase {
  const char* text;
  int red, green, blue;
};

class HexColorTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexColorTest, ReadsLowTwentyFourBitsOfLeadingHexDigits) {
  const HexCase c = GetParam();
  EXPECT_EQ(rgb_from_hex(c.text), (Rgb{c.red / 255.0, c.green / 255.0, c.blue / 255.0})) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, HexColorTest,
                         ::testing::Values(HexCase{"ECF0FA", 0xEC, 0xF0, 0xFA}, HexCase{"#ECF0FA", 0xEC, 0xF0, 0xFA},
                                           HexCase{"##ECF0FA##", 0xEC, 0xF0, 0xFA},
                                           // Short forms are not expanded.
                                           HexCase{"FFF", 0, 15, 255},
                                           // Eight digits: the last six give the colour, no alpha.
                                           HexCase{"11223344", 0x22, 0x33, 0x44},
                                           // Reading stops at the first non-digit.
                                           HexCase{"8b7cZZ", 0, 0x8b, 0x7c}, HexCase{"zz", 0, 0, 0},
                                           HexCase{"", 0, 0, 0},
                                           // Only '#' is trimmed, not white space.
                                           HexCase{" ECF0FA", 0, 0, 0},
                                           // Far longer than 64 bits keeps only the last digits.
                                           HexCase{"0123456789abcdef0123456789abcdef", 0xab, 0xcd, 0xef}));

TEST(HexColor, QColorCarriesOpacity) {
  const QColor color = color_from_hex(u"#8b7cf6", 0.3);
  EXPECT_EQ(color.red(), 0x8b);
  EXPECT_EQ(color.blue(), 0xf6);
  EXPECT_NEAR(color.alphaF(), 0.3, 0.005);
}

}  // namespace
}  // namespace travik::ui
