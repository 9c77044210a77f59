/*
 * Runs compiled ICU patterns over UTF-8 text. ICU matches on UTF-16, so a search first converts
 * the whole text, and find_all turns each match position back into a byte offset. The pattern is
 * only read once it is built; a search makes its own matcher for the changing state, so const
 * calls may run side by side.
 */
#include "core/ai/icu_regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>

namespace travik::ai {
namespace {

icu::UnicodeString to_unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Byte offsets of the UTF-16 positions of a text converted from UTF-8.
std::size_t utf8_offset(const icu::UnicodeString& unicode, int32_t utf16_index) {
  // Positions and bytes differ past ASCII: in "éa" the "a" has index 1 but offset 2, so the prefix
  // is encoded again and measured.
  std::string prefix;
  unicode.tempSubString(0, utf16_index).toUTF8String(prefix);
  return prefix.size();
}

}  // namespace

SharedPattern::SharedPattern(std::string_view pattern, bool unix_lines, const char* failure_text) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error;
  pattern_.reset(
      icu::RegexPattern::compile(to_unicode(pattern), unix_lines ? UREGEX_UNIX_LINES : 0, parse_error, status));
  if (U_FAILURE(status) || !pattern_) {
    std::fprintf(stderr, "%s\n", failure_text);
    std::abort();
  }
}

SharedPattern::~SharedPattern() = default;

std::vector<RegexMatch> SharedPattern::find_all(std::string_view text) const {
  std::vector<RegexMatch> matches;
  const icu::UnicodeString unicode = to_unicode(text);
  UErrorCode status = U_ZERO_ERROR;
  // The matcher keeps a reference to `unicode`, which must outlive it.
  std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(unicode, status));
  if (U_FAILURE(status)) return matches;
  while (matcher->find(status) && U_SUCCESS(status)) {
    RegexMatch match;
    const int32_t start = matcher->start(1, status);
    icu::UnicodeString group = matcher->group(1, status);
    // A start of -1 means group 1 took no part in this match. An ICU error stays in `status`, so
    // the next find returns false and ends the loop.
    if (U_FAILURE(status) || start < 0) continue;
    match.group_offset = utf8_offset(unicode, start);
    group.toUTF8String(match.group);
    matches.push_back(std::move(match));
  }
  return matches;
}

bool SharedPattern::matches_anywhere(std::string_view text) const {
  const icu::UnicodeString unicode = to_unicode(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(unicode, status));
  if (U_FAILURE(status)) return false;
  return matcher->find(status) && U_SUCCESS(status);
}

}  // namespace travik::ai
