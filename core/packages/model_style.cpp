/*
 * Pulls a few CSS values out of a style sheet with regular expressions instead of parsing CSS.
 * Each lookup takes two steps: a rule pattern finds the first matching block and yields its body,
 * then a property pattern searches that body alone. A rule or property that is not found leaves
 * its hint unset, so the result can be wholly empty.
 */
#include "core/packages/model_style.h"

#include <array>
#include <string_view>

#include "core/packages/regex_passes.h"
#include "core/store/types/text_replace.h"

namespace travik::packages {
namespace {

const RE2& card_rule_pattern() {
  static const FixedPattern pattern(R"re((?s)\.card\s*\{([^}]+)\})re");
  return pattern;
}

const RE2& font_size_pattern() {
  static const FixedPattern pattern(R"re(font-size\s*:\s*([^;}\n]+))re");
  return pattern;
}

const RE2& font_family_pattern() {
  static const FixedPattern pattern(R"re(font-family\s*:\s*([^;}\n]+))re");
  return pattern;
}

// RE2's \b is ASCII-only, which is what a CSS property name needs.
const RE2& colour_pattern() {
  static const FixedPattern pattern(R"re(\bcolor\s*:\s*([^;}\n/]+))re");
  return pattern;
}

// The element must start a line or follow white space or a comma, and "{" must come next. In "b, i
// { color: red }" the pattern for "i" therefore matches and the one for "b" does not. Any name
// other than "b", "i" or "u" gets the pattern for "a".
const RE2& element_rule_pattern(std::string_view element) {
  static const FixedPattern b(R"re((?ms)(?:^|[\s,])b\s*\{([^}]+)\})re");
  static const FixedPattern i(R"re((?ms)(?:^|[\s,])i\s*\{([^}]+)\})re");
  static const FixedPattern u(R"re((?ms)(?:^|[\s,])u\s*\{([^}]+)\})re");
  static const FixedPattern a(R"re((?ms)(?:^|[\s,])a\s*\{([^}]+)\})re");
  if (element == "b") return b;
  if (element == "i") return i;
  if (element == "u") return u;
  return a;
}

std::optional<std::string> first_group(std::string_view text, const RE2& pattern) {
  re2::StringPiece group;
  if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), pattern, &group)) return std::nullopt;
  return std::string(view(group));
}

}  // namespace

ModelStyle parse_model_css(const std::optional<std::string>& css) {
  ModelStyle style;
  if (!css) return style;
  if (auto body = first_group(*css, card_rule_pattern())) {
    if (auto size = first_group(*body, font_size_pattern())) style.font_size = std::string(trim_unicode_space(*size));
    if (auto family = first_group(*body, font_family_pattern())) {
      style.font_family = std::string(trim_unicode_space(*family));
    }
  }
  for (std::string_view element : std::array<std::string_view, 4>{"b", "i", "u", "a"}) {
    auto body = first_group(*css, element_rule_pattern(element));
    if (!body) continue;
    auto colour = first_group(*body, colour_pattern());
    if (!colour) continue;
    // The marker goes before the trim, since removing it can expose a space: "red !important"
    // becomes "red " and then "red".
    std::string value(trim_unicode_space(replace_text(*colour, "!important", "")));
    if (!value.empty()) style.element_colors[std::string(element)] = value;
  }
  return style;
}

}  // namespace travik::packages
