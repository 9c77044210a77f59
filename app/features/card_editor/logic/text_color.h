// The text colour the rich-text field applies. A colour picker may hand
// over a colour in any of its models (RGB, HSV, HSL, CMYK); the page gets
// it as sRGB "#RRGGBB", so the colour is converted to sRGB first: reading
// the components of another model as red, green and blue would give
// another colour (a mid grey in HSV would become dark blue).
#pragma once

#include <array>
#include <string>

namespace travik::card_editor {

enum class ColorModel {
  Rgb,   // red, green, blue (values outside 0..1 are clamped)
  Hsv,   // hue (a fraction of a turn; below 0 when the colour has none), saturation, value
  Hsl,   // hue, saturation, lightness
  Cmyk,  // cyan, magenta, yellow, black
};

struct PickedColor {
  ColorModel model = ColorModel::Rgb;
  std::array<double, 4> components{};  // in the model's order; unused ones 0
};

// sRGB red, green and blue, each in 0..1 (not clamped for Rgb).
std::array<double, 3> to_srgb(const PickedColor& color);

// "#RRGGBB": each sRGB component clamped to 0..1, multiplied by 255 and
// truncated (0.5 gives 7F), two upper-case hex digits each. A component
// that is not a finite number gives "#ffffff".
std::string text_color_hex(const PickedColor& color);

}  // namespace travik::card_editor
