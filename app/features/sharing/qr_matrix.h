// The modules of a QR code at error-correction level M, in byte mode (the
// share code's characters as they are). A version-40 code at level M holds
// at most 2331 bytes; longer text has no code.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace travik::features::sharing {

struct QrMatrix {
  int width = 0;           // modules per side, without the quiet zone
  std::vector<bool> dark;  // row by row, width * width

  bool is_dark(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)]; }
};

// The smallest level-M code holding `text`; an error for empty text or
// text over the capacity.
std::expected<QrMatrix, std::string> encode_qr_level_m(std::string_view text);

}  // namespace travik::features::sharing
