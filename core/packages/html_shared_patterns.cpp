/*
 * Compiles each pattern on the first call of its accessor and returns that same static object ever
 * after.
 */
#include "core/packages/html_shared_patterns.h"

#include "core/packages/regex_passes.h"

namespace travik::packages {

const RE2& line_break_tag_pattern() {
  static const FixedPattern pattern(R"((?i)<br\s*/?>)");
  return pattern;
}

const RE2& div_open_tag_pattern() {
  // A div with attributes does not match; strip_html later drops such a tag without a line feed.
  static const FixedPattern pattern(R"((?i)<div>)");
  return pattern;
}

const RE2& div_close_tag_pattern() {
  static const FixedPattern pattern(R"((?i)</div>)");
  return pattern;
}

const RE2& blank_line_run_pattern() {
  static const FixedPattern pattern(R"(\n{3,})");
  return pattern;
}

}  // namespace travik::packages
