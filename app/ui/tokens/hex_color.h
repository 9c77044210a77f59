#pragma once

#include <QColor>
#include <QStringView>
#include <string_view>

namespace travik::ui {

// An sRGB colour with channels in 0...1.
struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Reads a colour written as hexadecimal digits. Every '#' at either end is
// dropped; the leading hexadecimal digits are read as one number whose low
// 24 bits give red, green and blue. Text without a leading digit is black.
// Short forms are not expanded ("FFF" is 0x000FFF).
Rgb rgb_from_hex(std::string_view text);

// The same colour as a QColor, at the given opacity.
QColor color_from_hex(QStringView text, double opacity = 1.0);

}  // namespace travik::ui
