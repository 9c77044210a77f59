#pragma once

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

namespace travik::ui {

// UTF-8 <-> ICU text. Ill-formed UTF-8 turns into U+FFFD, never fails.
icu::UnicodeString to_unicode(std::string_view utf8);
std::string to_utf8(const icu::UnicodeString& text);

// A regular expression compiled once from a constant pattern and shared
// read-only; each use makes its own matcher. The patterns of this library
// are constants that compile: a failure to compile leaves the pattern
// "broken", and every caller then behaves as if nothing matched.
class CompiledPattern {
 public:
  CompiledPattern(const char16_t* pattern, std::uint32_t flags = 0);

  // A matcher over `text` (which must outlive it), or null for a broken pattern.
  std::unique_ptr<icu::RegexMatcher> matcher(const icu::UnicodeString& text) const;

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};

// Trims the platform's white space and line breaks at both ends: tab,
// U+000A to U+000D, U+0085, the space separators (category Zs), U+2028 and
// U+2029.
icu::UnicodeString trim_white_space(const icu::UnicodeString& text);
bool is_trimmable_space(UChar32 c);
// Trims the code points `trimmed` accepts at both ends.
icu::UnicodeString trim_if(const icu::UnicodeString& text, bool (*trimmed)(UChar32));

}  // namespace travik::ui
