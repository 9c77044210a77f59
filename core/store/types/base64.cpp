/*
 * Converts bytes to base64 text and back by regrouping bits. Encoding packs three bytes into a
 * 24-bit value and cuts it into four 6-bit alphabet indexes; decoding shifts the indexes into a
 * buffer that gives up a byte whenever eight bits are there. A failed decode returns a message and
 * no partial output.
 */
#include "core/store/types/base64.h"

#include <fmt/format.h>

#include <array>

namespace travik {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet. "=" gives -1 like any foreign character, so padding before the end is
// refused as an invalid symbol.
int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts matter where char is signed: a byte from 0x80 up would sign-extend and overwrite
    // its neighbours' bits.
    std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                      static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::expected<std::string, std::string> base64_decode_strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected(fmt::format("Invalid input length {}", text.size()));
  std::size_t padding = 0;
  // Counts at most two "="; a third stays in the data and fails there.
  if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  std::size_t data_end = text.size() - padding;
  for (std::size_t i = 0; i < data_end; ++i) {
    int v = value_of(text[i]);
    if (v < 0)
      return std::unexpected(
          fmt::format("Invalid symbol {}, offset {}.", static_cast<int>(static_cast<unsigned char>(text[i])), i));
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // Leftover bits must be zero, so each byte string has one accepted spelling: "QQ==" decodes to
  // "A", while "QR==" leaves 0001 and fails at offset 1.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
    return std::unexpected(fmt::format("Invalid last symbol {}, offset {}.",
                                       static_cast<int>(static_cast<unsigned char>(text[data_end - 1])), data_end - 1));
  }
  return out;
}

}  // namespace travik
