/*
 * Finds, strips and replaces picture markup in the text of a card's sides, in both its Markdown
 * and HTML forms. One shared set of RE2 patterns serves every function, and each function tries
 * its patterns in a fixed order, letting the first that gives a result decide. File names taken
 * from the markup pass through plain_file_name, which accepts only a bare name in the media
 * folder.
 */
#include "app/shell/websources/logic/card_images.h"

#include <re2/re2.h>

#include "app/shell/websources/logic/commons_images.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

RE2::Options options(bool case_sensitive) {
  RE2::Options o;
  o.set_case_sensitive(case_sensitive);
  // A pattern that fails to compile isn't logged; the loops below test ok() and skip it.
  o.set_log_errors(false);
  return o;
}

// Compiled once, shared by every test of every card.
struct Patterns {
  // Captures only the part after "/media/", whereas html_image captures the whole src value,
  // including addresses outside the media folder. plain_file_name evens out the two.
  RE2 markdown_image{R"(!\[[^\]]*\]\(/media/([^)\s]+)\))", options(true)};
  RE2 html_image{R"re(<img[^>]*\bsrc\s*=\s*["']([^"']+)["'][^>]*>)re", options(false)};
  // Where a new picture goes, in this order.
  RE2 attached_image{R"re((?:<br>)?<img[^>]*\bsrc\s*=\s*"/media/[^"]+"[^>]*><br><small>Image: [^<]*</small>)re",
                     options(false)};
  RE2 any_image{R"re(<img[^>]*\bsrc\s*=\s*["'](?:/media/)?[^"']+["'][^>]*>)re", options(false)};
  RE2 markdown_media{R"(!\[[^\]]*\]\(/media/[^)\s]+\))", options(false)};
  // Formatting inside a line: it joins the letters around it, never a space.
  RE2 inline_tag{R"(</?(?:a|b|i|u|s|em|strong|span|sub|sup|font|mark|code|small)\b[^>]*>)", options(false)};
};

const Patterns& patterns() {
  // Built on first use; C++ makes this initialisation thread-safe, and a const RE2 may be used by
  // several threads at once.
  static const Patterns shared;
  return shared;
}

std::optional<std::string> plain_file_name(std::string captured) {
  if (captured.starts_with("/media/")) captured.erase(0, 7);
  std::string name = percent_decoded(captured).value_or(captured);
  // Tested after decoding so that an encoded slash is caught: "/media/a%2Fb.png" becomes "a/b.png"
  // and is refused, while "/media/my%20cat.png" gives "my cat.png". The slash test also drops web
  // addresses, and the dot test drops "..".
  if (name.empty() || name.find('/') != std::string::npos || name.starts_with(".")) return std::nullopt;
  return name;
}

}  // namespace

std::optional<std::string> first_media_file_name(std::string_view side) {
  for (const RE2* pattern : {&patterns().markdown_image, &patterns().html_image}) {
    if (!pattern->ok()) continue;
    std::string captured;
    if (!RE2::PartialMatch(side, *pattern, &captured)) continue;
    if (auto name = plain_file_name(std::move(captured))) return name;
  }
  return std::nullopt;
}

std::string stripping_image_markup(std::string_view side) {
  for (const RE2* pattern : {&patterns().markdown_image, &patterns().html_image}) {
    if (!pattern->ok()) continue;
    std::string text(side);
    // The first pattern that matches has all its matches removed and the rest trimmed. A side
    // without a match comes back unchanged, outer white space included.
    if (RE2::GlobalReplace(&text, *pattern, "") > 0) return trim_text(text);
  }
  return std::string(side);
}

std::string card_line_text(std::string_view side) {
  std::string line = stripping_image_markup(side);
  // Must run before strip_markup so that letters around formatting stay joined: a 2 in a sub tag
  // between H and O gives "H2O". The word boundary in the pattern keeps "b" from matching a br
  // tag, which is left for strip_markup.
  RE2::GlobalReplace(&line, patterns().inline_tag, "");
  return strip_markup(line);
}

bool has_local_image(std::string_view front, std::string_view back) {
  return first_media_file_name(front).has_value() || first_media_file_name(back).has_value();
}

std::string back_with_image(std::string_view back, std::string_view snippet) {
  // The attached form goes first because it covers the picture together with its caption; matching
  // the bare image first would leave the old caption beside the new picture.
  for (const RE2* pattern : {&patterns().attached_image, &patterns().any_image, &patterns().markdown_media}) {
    re2::StringPiece whole;
    if (!pattern->ok() || !pattern->Match(back, 0, back.size(), RE2::UNANCHORED, &whole, 1)) continue;
    // The match points into back's own buffer, so the pointer difference is its offset. For a
    // match of 9 bytes at offset 5, bytes 0 to 4 and those from 14 on are kept. The snippet is
    // spliced in literally; an RE2 replacement would interpret its backslashes.
    const auto at = static_cast<std::size_t>(whole.data() - back.data());
    return std::string(back.substr(0, at)) + std::string(snippet) + std::string(back.substr(at + whole.size()));
  }
  // No picture to replace: the snippet goes at the end, with no separator added.
  return std::string(back) + std::string(snippet);
}

}  // namespace travik::app
