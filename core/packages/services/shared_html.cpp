#include "core/packages/services/shared_html.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/packages/html_cleaner.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/html_tag_canonicaliser.h"
#include "core/packages/model_style.h"
#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/text_replace.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {

namespace {

// Brace markers stand aside while the Anki cleaner runs, which would
// otherwise take them for template fields and drop them. Each is replaced
// by a private-use character pair around its index; text that already holds
// such a character is cleaned without this protection.
constexpr std::string_view kMarkOpen = "\xEE\x80\x80";   // U+E000
constexpr std::string_view kMarkClose = "\xEE\x80\x81";  // U+E001

const RE2& brace_marker_pattern() {
  static const FixedPattern pattern(R"re(\{\{[^}]*\}\})re");
  return pattern;
}

const RE2& mark_pattern() {
  static const FixedPattern pattern("\xEE\x80\x80([0-9]+)\xEE\x80\x81");
  return pattern;
}

// A line break this program's own card text holds as <br> stays one: the
// cleaner and the allow list would turn it into a line feed, which inside
// a paragraph reads as a space. It stands aside as a private-use character
// (text that holds that character keeps the passes' line feeds).
constexpr std::string_view kBreakMark = "\xEE\x80\x82";  // U+E002

const RE2& break_pattern() {
  static const FixedPattern pattern(R"re((?i)<br\s*/?>)re");
  return pattern;
}

struct ProtectedText {
  std::string text;
  std::vector<std::string> markers;
};

ProtectedText protect_markers(std::string_view text) {
  ProtectedText out;
  if (text.find(kMarkOpen) != std::string_view::npos || text.find(kMarkClose) != std::string_view::npos) {
    out.text = std::string(text);
    return out;
  }
  out.text = replace_each(text, brace_marker_pattern(), [&](MatchGroups groups) {
    out.markers.emplace_back(view(groups[0]));
    return std::string(kMarkOpen) + std::to_string(out.markers.size() - 1) + std::string(kMarkClose);
  });
  return out;
}

std::string restore_markers(std::string_view text, const std::vector<std::string>& markers) {
  if (markers.empty()) return std::string(text);
  return replace_each(text, mark_pattern(), [&](MatchGroups groups) {
    // The cleaner decodes numeric entities, so a mark can also come from the
    // text itself; only an index this call handed out restores a marker.
    std::string_view digits = view(groups[1]);
    std::size_t index = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    bool known = error == std::errc() && end == digits.data() + digits.size() && index < markers.size();
    return known ? markers[index] : std::string();
  });
}

// Text that no pass would change: printable ASCII without the characters
// that every markup, entity, marker, link target or attribute pattern needs,
// and without white space at either end (the cleaner trims). Most shared
// card sides are such text; they skip the passes.
bool passes_unchanged(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return text.empty();
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
    switch (c) {
      case '<':
      case '>':
      case '&':
      case '{':
      case '}':
      case '[':
      case ']':
      case '(':
      case ')':
      case '=': return false;
      default: break;
    }
  }
  return true;
}

// A sound as the cards of this program hold it (the Anki cleaner writes it
// so). The cleaner keeps no audio element of the text it is given, so a
// shared sound goes through it as the "[sound:name]" it came from.
const RE2& media_audio_pattern() {
  static const FixedPattern pattern(R"re((?i)<audio\s+controls\s+src="/media/([^"<>]+)"\s*>\s*</audio>)re");
  return pattern;
}

std::string sounds_as_markers(std::string_view text) {
  return replace_each(text, media_audio_pattern(), [](MatchGroups groups) {
    std::string name = percent_decode_media_ref(view(groups[1]));
    // A name the marker cannot hold stays an element (and the cleaner drops it).
    if (name.find_first_of("[]") != std::string::npos) return std::string(view(groups[0]));
    return "[sound:" + name + "]";
  });
}

// A start or end tag in the cleaner's canonical form.
const RE2& tag_pattern() {
  static const FixedPattern pattern(R"re((</?[a-zA-Z][^>]*>))re");
  return pattern;
}

std::string without_unsafe_urls(std::string_view text);

// The tag with every href and src whose value the passes would neutralise
// set to "#"; the other attributes' values are data and stay as they are.
std::string tag_without_unsafe_urls(std::string_view tag) {
  if (tag.starts_with("</")) return std::string(tag);
  std::vector<TagAttribute> attributes = tag_attributes(tag);
  bool changed = false;
  for (TagAttribute& attribute : attributes) {
    std::string name = to_lower_unicode(attribute.name);
    if ((name != "href" && name != "src") || !attribute.value) continue;
    std::string written = attribute.name + "=\"" + *attribute.value + "\"";
    if (without_unsafe_urls(written) == written) continue;
    attribute.value = "#";
    changed = true;
  }
  if (!changed) return std::string(tag);
  std::string_view name = tag.substr(1, tag.find_first_of(" >") - 1);
  return start_tag(name, attributes);
}

// The three passes, in order, over text.
std::string without_unsafe_urls(std::string_view text) {
  std::string out = neutralize_unsafe_urls(unsafe_url_scheme_dq_pattern(), text);
  out = neutralize_unsafe_urls(unsafe_url_scheme_sq_pattern(), out);
  return neutralize_unsafe_urls(unsafe_url_scheme_uq_pattern(), out);
}

// The passes over the cleaned text outside tags, and over the addresses of
// its tags, never inside another attribute's value.
std::string neutralize_outside_values(std::string_view cleaned) {
  std::string out;
  re2::StringPiece input(cleaned.data(), cleaned.size());
  re2::StringPiece tag;
  std::size_t at = 0;
  while (RE2::FindAndConsume(&input, tag_pattern(), &tag)) {
    const auto begin = static_cast<std::size_t>(tag.data() - cleaned.data());
    out += without_unsafe_urls(cleaned.substr(at, begin - at));
    out += tag_without_unsafe_urls(view(tag));
    at = begin + tag.size();
  }
  out += without_unsafe_urls(cleaned.substr(at));
  return out;
}

}  // namespace

const RE2& unsafe_url_scheme_dq_pattern() {
  static const FixedPattern pattern(R"re((?i)(href|src)\s*=\s*"\s*(?:javascript|data|vbscript|file)\s*:[^"]*")re");
  return pattern;
}

const RE2& unsafe_url_scheme_sq_pattern() {
  static const FixedPattern pattern(R"re((?i)(href|src)\s*=\s*'\s*(?:javascript|data|vbscript|file)\s*:[^']*')re");
  return pattern;
}

const RE2& unsafe_url_scheme_uq_pattern() {
  static const FixedPattern pattern(R"re((?i)(href|src)\s*=\s*(?:javascript|data|vbscript|file)\s*:[^\s>]*)re");
  return pattern;
}

std::string neutralize_unsafe_urls(const RE2& pattern, std::string_view text) {
  return replace_each(text, pattern, [](MatchGroups groups) { return std::string(view(groups[1])) + "=\"#\""; });
}

std::string sanitize_shared_html(std::string_view text) {
  if (passes_unchanged(text)) return std::string(text);
  // Markers are set aside in tags read the way the cleaner reads them, so
  // that one inside an attribute value comes back as part of that value.
  ProtectedText guarded = protect_markers(canonicalise_tags(sounds_as_markers(text)));
  const bool keeps_breaks = guarded.text.find(kBreakMark) == std::string::npos;
  if (keeps_breaks) guarded.text = replace_all(guarded.text, break_pattern(), kBreakMark);
  std::string cleaned = neutralize_outside_values(clean_anki_html(guarded.text, MediaNameMap{}, ModelStyle{}));
  std::string safe = sanitize_imported_card_html(restore_markers(cleaned, guarded.markers));
  return keeps_breaks ? replace_text(safe, kBreakMark, "<br>") : safe;
}

}  // namespace travik::packages
