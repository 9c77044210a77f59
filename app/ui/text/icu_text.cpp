/*
 * Wraps the ICU calls used for text: conversion, compiled patterns and trimming. ICU reports
 * errors through status codes, which are turned here into a null pattern or matcher that callers
 * must test for.
 */
#include "app/ui/text/icu_text.h"

#include <unicode/uchar.h>

namespace travik::ui {

icu::UnicodeString to_unicode(std::string_view utf8) {
  // ICU lengths are 32-bit, so the text must be shorter than 2 GiB.
  return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

CompiledPattern::CompiledPattern(const char16_t* pattern, std::uint32_t flags) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error{};
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icu::UnicodeString(pattern), flags, parse_error, status));
  // On failure pattern_ stays null, and matcher() then returns null each time.
  if (U_SUCCESS(status)) pattern_ = std::move(compiled);
}

std::unique_ptr<icu::RegexMatcher> CompiledPattern::matcher(const icu::UnicodeString& text) const {
  if (!pattern_) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(text, status));
  if (U_FAILURE(status)) return nullptr;
  return m;
}

bool is_trimmable_space(UChar32 c) {
  // These are controls and the line and paragraph separators, which lie outside the space
  // separator category tested below.
  if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) return true;
  return u_charType(c) == U_SPACE_SEPARATOR;
}

icu::UnicodeString trim_white_space(const icu::UnicodeString& text) { return trim_if(text, is_trimmable_space); }

icu::UnicodeString trim_if(const icu::UnicodeString& text, bool (*trimmed)(UChar32)) {
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && trimmed(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start) {
    // Steps back a whole code point, so a surrogate pair is never split. If all of the text is
    // trimmed, start meets end and the result is empty.
    const int32_t before = text.moveIndex32(end, -1);
    if (!trimmed(text.char32At(before))) break;
    end = before;
  }
  return icu::UnicodeString(text, start, end - start);
}

}  // namespace travik::ui
