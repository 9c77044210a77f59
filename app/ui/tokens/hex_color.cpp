/*
 * Gathers hexadecimal digits into one number, splits its lowest three bytes into channels and
 * wraps them as a QColor.
 */
#include "app/ui/tokens/hex_color.h"

#include <cstdint>

namespace travik::ui {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim_hashes(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  while (!text.empty() && text.back() == '#') text.remove_suffix(1);
  return text;
}

}  // namespace

Rgb rgb_from_hex(std::string_view text) {
  // Only the low 24 bits matter, so overflow of longer texts is harmless:
  // unsigned arithmetic keeps exactly those bits.
  std::uint64_t value = 0;
  for (char c : trim_hashes(text)) {
    const int digit = hex_digit_value(c);
    // Keeps what was read so far: "12G456" gives 0x12, so only blue is non-zero.
    if (digit < 0) break;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  // "44E3A9" gives 68/255, 227/255 and 169/255. In "FF44E3A9" the leading FF falls outside the
  // masks, so it is not read as opacity.
  return Rgb{static_cast<double>((value >> 16) & 0xFF) / 255.0, static_cast<double>((value >> 8) & 0xFF) / 255.0,
             static_cast<double>(value & 0xFF) / 255.0};
}

QColor color_from_hex(QStringView text, double opacity) {
  const Rgb rgb = rgb_from_hex(text.toString().toStdString());
  return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue),
                          static_cast<float>(opacity));
}

}  // namespace travik::ui
