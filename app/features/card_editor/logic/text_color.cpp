#include "card_editor/logic/text_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace travik::card_editor {
namespace {

using Rgb = std::array<double, 3>;

// The position of `hue` (turns) on the colour wheel, in sixths: 0 <= h6 < 6.
double hue_sixths(double hue) {
  const double turn = hue < 0 ? 0 : hue - std::floor(hue);
  return turn * 6;
}

// The RGB of a hue at full chroma `c` with the lightest component raised by `m`.
Rgb from_hue(double h6, double c, double m) {
  const double x = c * (1 - std::fabs(std::fmod(h6, 2.0) - 1));
  Rgb rgb{};
  switch (static_cast<int>(h6)) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
  }
  return {rgb[0] + m, rgb[1] + m, rgb[2] + m};
}

Rgb hsv_to_rgb(double hue, double saturation, double value) {
  const double chroma = value * saturation;
  return from_hue(hue_sixths(hue), chroma, value - chroma);
}

Rgb hsl_to_rgb(double hue, double saturation, double lightness) {
  const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  return from_hue(hue_sixths(hue), chroma, lightness - chroma / 2);
}

Rgb cmyk_to_rgb(double c, double m, double y, double k) {
  return {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)};
}

// 0..255, truncated. The small allowance keeps a component picked as an
// 8-bit value (128/255) from dropping to the value below through rounding
// in the conversion; it is far too small to lift 127.5 to 128.
int byte_of(double component) {
  const double clamped = std::clamp(component, 0.0, 1.0);
  return std::min(255, static_cast<int>(clamped * 255 + 1e-7));
}

}  // namespace

std::array<double, 3> to_srgb(const PickedColor& color) {
  const auto& c = color.components;
  switch (color.model) {
    case ColorModel::Hsv: return hsv_to_rgb(c[0], c[1], c[2]);
    case ColorModel::Hsl: return hsl_to_rgb(c[0], c[1], c[2]);
    case ColorModel::Cmyk: return cmyk_to_rgb(c[0], c[1], c[2], c[3]);
    case ColorModel::Rgb: break;
  }
  return {c[0], c[1], c[2]};
}

std::string text_color_hex(const PickedColor& color) {
  for (const double component : color.components)
    if (!std::isfinite(component)) return "#ffffff";
  const Rgb rgb = to_srgb(color);
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", byte_of(rgb[0]), byte_of(rgb[1]), byte_of(rgb[2]));
  return hex;
}

}  // namespace travik::card_editor
