/*
 * Turns text into a square grid of dark and light modules with libqrencode, then copies the result
 * into a QrMatrix that owns its data.
 */
#include "qr_matrix.h"

#include <cerrno>
#include <memory>
#include <qrencode.h>

namespace travik::features::sharing {

std::expected<QrMatrix, std::string> encode_qr_level_m(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("Nothing to encode"));
  // Cleared first because the failure branch reads errno to tell oversized input (ERANGE) from
  // other failures.
  errno = 0;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) {
    return std::unexpected(errno == ERANGE ? std::string("Too long for a QR code")
                                           : std::string("Could not make a QR code"));
  }
  QrMatrix matrix;
  matrix.width = code->width;
  matrix.dark.reserve(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
  // The lowest bit of a module byte says whether it is dark; the higher bits describe its role in
  // the symbol.
  for (int i = 0; i < code->width * code->width; ++i) matrix.dark.push_back((code->data[i] & 1) != 0);
  return matrix;
}

}  // namespace travik::features::sharing
