/*
 * Walks UTF-8 text one sequence at a time and hashes bytes with OpenSSL. The walkers share one
 * decoder that gives nothing for a malformed sequence: splitting and counting then step over one
 * byte, trimming stops there, and the validity check fails. Results of type string_view point into
 * the caller's text and are good only while it lives. Lower-casing goes through ICU instead and
 * returns a new string.
 */
#include "core/ai/text_util.h"

#include <openssl/evp.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <optional>

namespace travik::ai {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one UTF-8 sequence at `pos`; nothing when it is malformed.
std::optional<Decoded> decode_at(std::string_view text, std::size_t pos) {
  // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and pass
  // as ASCII in the comparison below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The smallest code point that needs this length. Anything below it is an overlong form: C0 80
  // decodes to 0, under 0x80, and is refused.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else
    return std::nullopt;
  // Must come before the loop, which reads the continuation bytes unchecked. The lead byte is read
  // unchecked too, so callers pass a `pos` below the size.
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 80 A6 goes from 0x2 to 0x80 to 0x2026.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return Decoded{value, length};
}

// Start of the code point that ends at `end` (exclusive), or end - 1 when
// the bytes before it do not form one.
std::size_t start_of_last(std::string_view text, std::size_t end) {
  // `end` must be at least 1, or this wraps round. Three steps back are enough, as a sequence has
  // at most four bytes.
  std::size_t start = end - 1;
  std::size_t steps = 0;
  while (start > 0 && steps < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
    ++steps;
  }
  auto decoded = decode_at(text, start);
  // The sequence has to stop exactly at `end`. For "a" followed by a stray 0x80 the walk reaches
  // "a", whose length of 1 falls short, so the stray byte counts alone.
  if (decoded && start + decoded->length == end) return start;
  return end - 1;
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_ws(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto decoded = decode_at(text, begin);
    if (!decoded || !is_unicode_white_space(decoded->code_point)) break;
    begin += decoded->length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // The loop condition keeps `end` above zero, as start_of_last needs. Text that is all white
    // space never gets here, because `begin` has already reached the end.
    const std::size_t start = start_of_last(text, end);
    auto decoded = decode_at(text, start);
    if (!decoded || start + decoded->length != end || !is_unicode_white_space(decoded->code_point)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_unicode_ws(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  std::size_t piece_start = 0;
  bool in_piece = false;
  while (pos < text.size()) {
    auto decoded = decode_at(text, pos);
    // A malformed byte advances by one, so the loop always moves on, and it belongs to a piece.
    const std::size_t length = decoded ? decoded->length : 1;
    const bool space = decoded && is_unicode_white_space(decoded->code_point);
    if (space && in_piece) {
      pieces.push_back(text.substr(piece_start, pos - piece_start));
      in_piece = false;
    } else if (!space && !in_piece) {
      piece_start = pos;
      in_piece = true;
    }
    pos += length;
  }
  if (in_piece) pieces.push_back(text.substr(piece_start));
  return pieces;
}

std::string unicode_lower(std::string_view text) {
  // Malformed bytes come out as U+FFFD. The root locale keeps "I" becoming "i" even on a Turkish
  // system.
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

std::string_view first_code_points(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
    auto decoded = decode_at(text, pos);
    pos += decoded ? decoded->length : 1;
  }
  return text.substr(0, pos);
}

std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  // Below this, text[bytes] is the first byte left out; while it is a continuation byte the cut
  // lies inside a sequence and moves back. C3 A9 cut at 1 gives an empty prefix.
  if (bytes >= text.size()) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  const std::size_t size = bytes.size();
  while (pos < size) {
    // Fast path over runs of ASCII, eight bytes at a time.
    while (pos + 8 <= size) {
      std::uint64_t word;
      __builtin_memcpy(&word, bytes.data() + pos, 8);
      // A set high bit in any of the eight bytes ends the run; the code below then steps singly
      // until the next round.
      if (word & 0x8080808080808080ULL) break;
      pos += 8;
    }
    // The fast path may have used up the text, and the next line would read past it.
    if (pos >= size) break;
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    auto decoded = decode_at(bytes, pos);
    if (!decoded) return false;
    pos += decoded->length;
  }
  return true;
}

std::string to_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void Sha256::update(std::string_view bytes) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes.data(), bytes.size());
}

std::string Sha256::finish() {
  // Large enough for any OpenSSL digest. The result is raw bytes that may include zeros, hence the
  // string built with an explicit length.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &length);
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return to_hex(hasher.finish());
}

}  // namespace travik::ai
