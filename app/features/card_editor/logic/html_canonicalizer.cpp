/*
 * Rewrites HTML into one common spelling, so that texts differing only in quotes, letter case of
 * names, space between tags or self-closing slashes come out alike. canonicalize_html runs a fixed
 * chain of regular expression passes, each working on the previous one's result. Names are put in
 * lower case last, so the earlier tag patterns accept both cases themselves. A pass that fails
 * leaves its text, or the rest of it, as it was.
 */
#include "card_editor/logic/html_canonicalizer.h"

#include <initializer_list>

#include "app/ui/text/icu_text.h"

namespace travik::card_editor {

using ui::CompiledPattern;
using ui::to_unicode;
using ui::to_utf8;
using ui::trim_white_space;

namespace {

// White space as the comparison understands it: tab, line feed, form feed,
// carriage return or any separator.
constexpr char16_t kSpace[] = u"[\\t\\n\\f\\r\\p{Z}]";

// "div" -> "[dD][iI][vV]": case-insensitive for ASCII letters only, so no
// other script's letters fold onto a tag name.
std::u16string any_ascii_case(std::initializer_list<const char*> names) {
  // The names must be in lower case, and the result has no parentheses of its own, so callers put
  // it in a group. Characters other than letters pass through as pattern text: "h[1-6]" becomes
  // "[hH][1-6]".
  std::u16string alternatives;
  for (const char* name : names) {
    if (!alternatives.empty()) alternatives += u'|';
    for (const char* c = name; *c; ++c) {
      const char lower = *c;
      if (lower >= 'a' && lower <= 'z') {
        alternatives += u'[';
        alternatives += static_cast<char16_t>(lower);
        alternatives += static_cast<char16_t>(lower - 'a' + 'A');
        alternatives += u']';
      } else {
        alternatives += static_cast<char16_t>(lower);
      }
    }
  }
  return alternatives;
}

const CompiledPattern& leading_block_tag() {
  // The word boundary at the end keeps a short name from matching the start of a longer one: "p"
  // fails on "pre", which then matches by its own entry. `source` comes first because the pattern
  // is built from it.
  static const std::u16string source =
      u"^" + std::u16string(kSpace) + u"*<(" +
      any_ascii_case({"p", "div", "h[1-6]", "ul", "ol", "table", "blockquote", "pre", "hr", "figure", "article",
                      "section", "aside", "main", "nav", "header", "footer", "form"}) +
      u")\\b";
  static const CompiledPattern pattern(source.c_str());
  return pattern;
}

const CompiledPattern& single_quoted_attribute() {
  // A value holding a double quote is not matched, since putting it in double quotes would end it
  // early.
  static const CompiledPattern pattern(u"(\\b[a-zA-Z\\-]+)='([^'\"]*)'");
  return pattern;
}

const CompiledPattern& space_between_tags() {
  static const std::u16string source = u">" + std::u16string(kSpace) + u"+<";
  static const CompiledPattern pattern(source.c_str());
  return pattern;
}

const CompiledPattern& self_closing_void_tag() {
  // The attribute group is lazy, so space before the slash falls outside it and is dropped with
  // the slash.
  static const std::u16string source = u"<(" +
                                       any_ascii_case({"br", "img", "hr", "input", "meta", "link", "area", "base",
                                                       "col", "embed", "source", "track", "wbr"}) +
                                       u")\\b([^>]*?)" + std::u16string(kSpace) + u"*/>";
  static const CompiledPattern pattern(source.c_str());
  return pattern;
}

const CompiledPattern& tag_name() {
  static const CompiledPattern pattern(u"<(/?)([a-zA-Z][a-zA-Z0-9]*)");
  return pattern;
}

const CompiledPattern& attribute_name() {
  static const std::u16string source = std::u16string(kSpace) + u"([a-zA-Z][a-zA-Z0-9\\-]*)=";
  static const CompiledPattern pattern(source.c_str());
  return pattern;
}

icu::UnicodeString replace_all(const CompiledPattern& pattern, const icu::UnicodeString& text,
                               const char16_t* replacement) {
  auto match = pattern.matcher(text);
  if (!match) return text;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = match->replaceAll(icu::UnicodeString(replacement), status);
  return U_SUCCESS(status) ? out : text;
}

icu::UnicodeString lower_ascii_letters(icu::UnicodeString text) {
  for (int32_t i = 0; i < text.length(); ++i) {
    const char16_t c = text.charAt(i);
    if (c >= u'A' && c <= u'Z') text.setCharAt(i, static_cast<char16_t>(c - u'A' + u'a'));
  }
  return text;
}

// Copies `text`, writing each match as `rewrite(match)` (one pass).
template <typename Rewrite>
icu::UnicodeString rewrite_matches(const CompiledPattern& pattern, const icu::UnicodeString& text, Rewrite rewrite) {
  auto match = pattern.matcher(text);
  if (!match) return text;
  icu::UnicodeString out;
  int32_t copied = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Used where the replacement must be computed from the match, such as lower-casing a group,
  // which a plain replacement text cannot do.
  while (match->find(status) && U_SUCCESS(status)) {
    out.append(text, copied, match->start(status) - copied).append(rewrite(*match));
    copied = match->end(status);
  }
  // Also runs when the search stops on an error, so the remaining text is kept unchanged.
  return out.append(text, copied, text.length() - copied);
}

icu::UnicodeString group(const icu::RegexMatcher& match, int32_t n) {
  UErrorCode status = U_ZERO_ERROR;
  return match.group(n, status);
}

icu::UnicodeString wrap_in_paragraph(const icu::UnicodeString& text) {
  // Blank text gets no paragraph; the later trim turns it into an empty string, the same result as
  // for an empty field.
  if (trim_white_space(text).isEmpty()) return text;
  auto match = leading_block_tag().matcher(text);
  UErrorCode status = U_ZERO_ERROR;
  // lookingAt needs a match only at the start, not over the whole text. Text starting with an
  // inline tag such as b is still wrapped.
  if (match && match->lookingAt(status) && U_SUCCESS(status)) return text;
  return icu::UnicodeString(u"<p>").append(text).append(u"</p>");
}

}  // namespace

std::string canonicalize_html(std::string_view html) {
  // Wrapping precedes the trim: plain text keeps its outer spaces inside the new paragraph, while
  // space around block HTML is removed.
  icu::UnicodeString text = wrap_in_paragraph(to_unicode(html));
  text = replace_all(single_quoted_attribute(), text, u"$1=\"$2\"");
  // One space is kept rather than none, so tags with space between them stay distinct from tags
  // that touch.
  text = replace_all(space_between_tags(), text, u"> <");
  text = trim_white_space(text);
  text = replace_all(self_closing_void_tag(), text, u"<$1$2>");
  // Group 1 is the slash of a closing tag, or empty, and is copied so that closing tags stay
  // closing.
  text = rewrite_matches(tag_name(), text, [](const icu::RegexMatcher& m) {
    return icu::UnicodeString(u"<").append(group(m, 1)).append(lower_ascii_letters(group(m, 2)));
  });
  // The white space before the name is part of the match, so a tab or line break there becomes a
  // plain space.
  text = rewrite_matches(attribute_name(), text, [](const icu::RegexMatcher& m) {
    return icu::UnicodeString(u" ").append(lower_ascii_letters(group(m, 1))).append(u"=");
  });
  return to_utf8(text);
}

}  // namespace travik::card_editor
