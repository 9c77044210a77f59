// Small text helpers shared by the AI layer: Unicode white space, case
// folding, code-point counting and SHA-256 digests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ai {

// The characters with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// The text without leading and trailing Unicode white space. Bytes that are
// not valid UTF-8 count as ordinary characters.
std::string_view trim_unicode_ws(std::string_view text);

// The pieces between runs of Unicode white space (no empty pieces).
std::vector<std::string_view> split_unicode_ws(std::string_view text);

// Full Unicode lower-casing, independent of the locale.
std::string unicode_lower(std::string_view text);

// The first `count` code points of the text (all of it when shorter).
std::string_view first_code_points(std::string_view text, std::size_t count);

// The longest prefix of at most `bytes` bytes that does not end inside a
// UTF-8 sequence.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);

// Lower-case hexadecimal of the bytes.
std::string to_hex(std::string_view bytes);

// SHA-256 over several pieces fed in order.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // The 32-byte digest; the object must not be fed afterwards.
  std::string finish();

 private:
  void* context_;
};

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace travik::ai
