/*
 * Checks that colors picked in RGB, HSV, HSL or CMYK come out as one hex string, by comparing a
 * table of colors with values worked out beforehand.
 */
#include "card_editor/logic/text_color.h"

#include <gtest/gtest.h>

#include <limits>

namespace travik::card_editor {
namespace {

struct Case {
  const char* name;
  PickedColor color;
  const char* hex;
};

// Worked by hand: x * 255 truncated; HSV/HSL by the hexcone, CMYK as
// (1 - c)(1 - k) and so on.
TEST(TextColorTest, AnyModelIsSentAsItsSrgbHex) {
  // Neither value can be turned into a channel, so the last two cases expect the fallback, white
  // in lower-case hex, in place of a converted number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // One row traced: the CMYK red channel is (1 - 0.2) x (1 - 0.5) = 0.4, and 0.4 x 255 = 102,
  // which is 66 in hex.
  const Case cases[] = {
      {"orange (0.5 * 255 = 127.5 -> 7F)", {ColorModel::Rgb, {1, 0.5, 0}}, "#FF7F00"},
      {"an 8-bit pick keeps its value", {ColorModel::Rgb, {128 / 255.0, 1 / 255.0, 254 / 255.0}}, "#8001FE"},
      {"wide-gamut values are clamped", {ColorModel::Rgb, {1.2, -0.1, 0.5}}, "#FF007F"},
      {"mid grey in HSV is grey, not blue", {ColorModel::Hsv, {-1, 0, 0.5}}, "#7F7F7F"},
      {"HSV green (a third of a turn)", {ColorModel::Hsv, {1 / 3.0, 1, 1}}, "#00FF00"},
      {"HSV orange (30 degrees)", {ColorModel::Hsv, {30 / 360.0, 1, 1}}, "#FF7F00"},
      {"HSV hue of a whole turn is red", {ColorModel::Hsv, {1, 1, 1}}, "#FF0000"},
      {"HSL blue", {ColorModel::Hsl, {2 / 3.0, 1, 0.5}}, "#0000FF"},
      {"HSL light red: chroma 0.5, lifted by 0.5", {ColorModel::Hsl, {0, 1, 0.75}}, "#FF7F7F"},
      {"CMYK red", {ColorModel::Cmyk, {0, 1, 1, 0}}, "#FF0000"},
      {"CMYK (0.2, 0.4, 0.6, 0.5) -> (0.4, 0.3, 0.2)", {ColorModel::Cmyk, {0.2, 0.4, 0.6, 0.5}}, "#664C33"},
      {"unreadable", {ColorModel::Rgb, {nan, 0, 0}}, "#ffffff"},
      {"endless hue", {ColorModel::Hsv, {inf, 1, 1}}, "#ffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_color_hex(c.color), c.hex) << c.name;
}

}  // namespace
}  // namespace travik::card_editor
