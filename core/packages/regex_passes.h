// Helpers for the regular-expression passes of the HTML cleaners: pattern
// compilation with Unicode-aware classes, whole-text replacement and
// Unicode white-space trimming.
#pragma once

#include <re2/re2.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace travik::packages {

// Rewrites a pattern written with Unicode-aware \d and \s into RE2 syntax,
// where those classes are ASCII-only: \d becomes \p{Nd}, \s the Unicode
// White_Space set, and "[\s\S]" any character.
std::string unicode_classes(std::string_view pattern);

// A fixed pattern of the program, compiled (after unicode_classes) when it is
// constructed; hold it in a function-local static so that it is compiled once
// per process, race-free. A fixed pattern that does not compile is a program
// error: the process aborts.
class FixedPattern {
 public:
  explicit FixedPattern(std::string_view pattern);
  FixedPattern(const FixedPattern&) = delete;
  FixedPattern& operator=(const FixedPattern&) = delete;

  const RE2& regex() const { return regex_; }
  operator const RE2&() const { return regex_; }

 private:
  RE2 regex_;
};

// Compiles a pattern built at run time; nullptr when it does not compile.
std::unique_ptr<RE2> compile_dynamic(std::string_view pattern);

// The capture groups of one match: [0] is the whole match; a group that
// did not take part has a null data() pointer.
using MatchGroups = std::span<const re2::StringPiece>;
using ReplaceRule = std::function<std::string(MatchGroups)>;

// Replaces every non-overlapping match, left to right, by what `rule`
// computes from it.
std::string replace_each(std::string_view text, const RE2& pattern, const ReplaceRule& rule);

// Replaces every non-overlapping match by a fixed text (no group references).
std::string replace_all(std::string_view text, const RE2& pattern, std::string_view with);

// True when a capture group took part in the match.
inline bool took_part(const re2::StringPiece& group) { return group.data() != nullptr; }
inline std::string_view view(const re2::StringPiece& group) { return {group.data(), group.size()}; }

// Removes Unicode white space (the White_Space property) at both ends.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace travik::packages
