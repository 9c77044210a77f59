/*
 * Decodes base64 in blocks of four characters, each giving three bytes, or fewer where the last
 * block is padded. A lookup table built at compile time gives each character its six bits. The
 * first violation ends the decoding with an error text, and the bytes decoded so far are dropped;
 * empty input gives an empty string.
 */
#include "core/ai/base64.h"

#include <array>
#include <fmt/format.h>

namespace travik::ai {
namespace {

constexpr std::array<int, 256> make_table() {
  std::array<int, 256> table{};
  table.fill(-1);
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Stops at 64 to leave out the literal's closing NUL, which would otherwise count as a valid
  // character. The others keep -1.
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<int, 256> kValues = make_table();

}  // namespace

std::expected<std::string, std::string> decode_base64_strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected(std::string("Invalid padding"));
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t block = 0; block < text.size(); block += 4) {
    const bool last = block + 4 == text.size();
    int values[4];
    int padding = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text[block + i];
      if (c == '=') {
        // Padding may stand only in the last two places of the last block, so "A===" fails at
        // offset 1.
        if (!last || i < 2) return std::unexpected(fmt::format("Invalid byte {}, offset {}.", int(c), block + i));
        ++padding;
        values[i] = 0;
        continue;
      }
      if (padding > 0) return std::unexpected(fmt::format("Invalid byte {}, offset {}.", int(c), block + i));
      values[i] = kValues[static_cast<unsigned char>(c)];
      if (values[i] < 0) {
        return std::unexpected(
            fmt::format("Invalid byte {}, offset {}.", static_cast<int>(static_cast<unsigned char>(c)), block + i));
      }
    }
    // "TWE=" has the values 19, 22, 4 and 0, which join to 0x4D6100; with one padding character
    // the first two bytes, "Ma", are kept. "TWF=" leaves a stray low bit and is refused below.
    const unsigned triple = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
    out.push_back(static_cast<char>((triple >> 16) & 0xFF));
    if (padding < 2) out.push_back(static_cast<char>((triple >> 8) & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(triple & 0xFF));
    // Canonical: the bits that padding leaves over must be zero.
    if ((padding == 1 && (values[2] & 0x03) != 0) || (padding == 2 && (values[1] & 0x0F) != 0)) {
      return std::unexpected(fmt::format("Invalid last symbol {}, offset {}.", int(text[block + 3 - padding]),
                                         block + 3 - padding));
    }
  }
  return out;
}

}  // namespace travik::ai
