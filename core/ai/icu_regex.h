// Patterns fixed in the program, compiled once on first use with ICU (for
// Unicode-aware \s, \b and case folding) and shared by all threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>

namespace travik::ai {

struct RegexMatch {
  std::size_t group_offset = 0;  // byte offset of capture group 1 in the text
  std::string group;             // capture group 1
};

class SharedPattern {
 public:
  // Stops the process with `failure_text` when the pattern does not compile.
  SharedPattern(std::string_view pattern, bool unix_lines, const char* failure_text);
  ~SharedPattern();

  // Every match, left to right without overlap, with its first group.
  std::vector<RegexMatch> find_all(std::string_view text) const;
  bool matches_anywhere(std::string_view text) const;

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace travik::ai
