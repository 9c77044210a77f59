#include "core/packages/html_cleaner.h"

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/packages/css_value.h"
#include "core/packages/html_shared_patterns.h"
#include "core/packages/html_tag_canonicaliser.h"
#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/text_replace.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {
namespace {

// The fixed passes, in the order they run.
const RE2& template_section_pattern() {
  static const FixedPattern p(R"re((?s)\{\{[#^][^}]*\}\}[\s\S]*?\{\{/[^}]*\}\})re");
  return p;
}
const RE2& template_marker_pattern() {
  static const FixedPattern p(R"re(\{\{[^}]*\}\})re");
  return p;
}
const RE2& cloze_marker_start_pattern() {
  static const FixedPattern p(R"re(^\{\{c\d+::)re");
  return p;
}
// Closing tags of elements that end a line or a table cell.
const RE2& block_name_pattern() {
  static const FixedPattern p(R"re((?i)^(?:p|li|tr|h[1-6]|blockquote|ul|ol|table|pre|dt|dd|section|article)$)re");
  return p;
}
const RE2& cell_name_pattern() {
  static const FixedPattern p(R"re((?i)^(?:td|th)$)re");
  return p;
}
const RE2& script_pattern() {
  static const FixedPattern p(R"re((?si)<script[\s\S]*?</script>)re");
  return p;
}
const RE2& style_element_pattern() {
  static const FixedPattern p(R"re((?si)<style[\s\S]*?</style>)re");
  return p;
}
const RE2& styled_div_pattern() {
  static const FixedPattern p(
      R"re((?si)<div\s+style=["']([^"']*(?:color|background|font-size|font-weight)[^"']*)["'][^>]*>([\s\S]*?)</div>)re");
  return p;
}
// Start tags in canonical form (html_tag_canonicaliser.h): their
// attributes are read with tag_attributes, never by patterns over the tag.
const RE2& image_pattern() {
  static const FixedPattern p(R"re((?i)<img(?: [^>]*)?>)re");
  return p;
}
const RE2& remote_source_pattern() {
  static const FixedPattern p(R"re(^https?://)re");
  return p;
}
const RE2& font_open_pattern() {
  static const FixedPattern p(R"re((?i)<font [^>]*>)re");
  return p;
}
const RE2& font_close_pattern() {
  static const FixedPattern p(R"re((?i)</font>)re");
  return p;
}
const RE2& link_pattern() {
  static const FixedPattern p(R"re((?si)(<a [^>]*>)(.*?)</a>)re");
  return p;
}
// "</?([a-zA-Z][a-zA-Z0-9]*)\b[^>]*>" with a Unicode word boundary, which
// RE2's ASCII-only \b cannot express: the name is followed by ">" or by a
// character that is not a word character.
const RE2& named_tag_pattern() {
  static const FixedPattern p(R"re(</?([a-zA-Z][a-zA-Z0-9]*)(?:>|[^\p{L}\p{M}\p{N}\p{Pc}>][^>]*>))re");
  return p;
}
const RE2& allowed_tag_pattern() {
  static const FixedPattern p(R"re((?i)^(?:span|b|i|u|strong|em|sub|sup|mark|a|p|pre|code)$)re");
  return p;
}
// A sound marker in text, or a tag, which is passed over: a marker inside
// an attribute value is part of that value.
const RE2& sound_or_tag_pattern() {
  static const FixedPattern p(R"re((<[^>]*>)|\[sound:([^\]]+)\])re");
  return p;
}
// Tags that make a card HTML rather than Markdown once the cleaner is done.
const RE2& block_tag_pattern() {
  static const FixedPattern p(R"re((?i)<(?:p|pre|code)[ >])re");
  return p;
}
// A picture line the image pass writes (a media file or a web address),
// with the line feeds around it.
const RE2& picture_line_pattern() {
  static const FixedPattern p(R"re(\n?!\[image\]\(((?:/media/|https?://)[^()\s]+)\)\n?)re");
  return p;
}

re2::StringPiece piece(std::string_view text) { return {text.data(), text.size()}; }

bool matches_whole(std::string_view text, const RE2& pattern) { return RE2::FullMatch(piece(text), pattern); }
bool matches_somewhere(std::string_view text, const RE2& pattern) { return RE2::PartialMatch(piece(text), pattern); }
// The first attribute `name` of a canonical tag when it has a value.
std::optional<std::string> non_empty_attribute(std::string_view tag, std::string_view name) {
  auto value = tag_attribute(tag_attributes(tag), name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::string image_line(std::string_view target) { return fmt::format("\n![image]({})\n", target); }
std::string local_image_line(std::string_view name) { return image_line("/media/" + percent_encode_media_name(name)); }

constexpr std::string_view kMediaPrefix = "/media/";

std::string strip_leading_path(std::string_view src) {
  while (src.starts_with("./")) src.remove_prefix(2);
  while (src.starts_with("/")) src.remove_prefix(1);
  return std::string(src);
}

// Resolves an image source against the media map, in the order of tries the
// import relies on; the lower-cased map is built at most once per call.
class ImageResolver {
 public:
  explicit ImageResolver(const MediaNameMap& media) : media_(media) {}

  std::string line_for(std::string_view src) {
    if (!media_.empty()) {
      if (auto found = lookup(src)) return local_image_line(*found);
    }
    if (matches_somewhere(src, remote_source_pattern())) return image_line(src);
    // Already a media address (the card editor writes pictures so): the
    // file is the part after the prefix.
    if (src.starts_with(kMediaPrefix)) {
      return local_image_line(percent_decode_media_ref(src.substr(kMediaPrefix.size())));
    }
    return local_image_line(src);
  }

  // A sound reference as an audio element playing the media file; sounds
  // are always local.
  std::string audio_for(std::string_view name) {
    std::string decoded = decode_markup_entities(name);
    std::string file = decoded;
    if (!media_.empty()) {
      if (auto found = lookup(decoded)) file = *found;
    }
    return fmt::format("<audio controls src=\"/media/{}\"></audio>", percent_encode_media_name(file));
  }

 private:
  std::optional<std::string> lookup(std::string_view src) {
    if (auto it = media_.find(std::string(src)); it != media_.end()) return it->second;
    std::string decoded = percent_decode_media_ref(src);
    if (decoded != src) {
      if (auto it = media_.find(decoded); it != media_.end()) return it->second;
    }
    std::string stripped = strip_leading_path(src);
    if (stripped != src) {
      if (auto it = media_.find(stripped); it != media_.end()) return it->second;
    }
    if (!lower_) {
      lower_.emplace();
      for (const auto& [key, value] : media_) lower_->emplace(to_lower_unicode(key), value);
    }
    if (auto it = lower_->find(to_lower_unicode(src)); it != lower_->end()) return it->second;
    return std::nullopt;
  }

  const MediaNameMap& media_;
  std::optional<MediaNameMap> lower_;
};

std::string font_size_value(std::string_view v) {
  static constexpr std::string_view kSizes[] = {"10px", "13px", "16px", "18px", "24px", "32px", "48px"};
  if (v.size() == 1 && v[0] >= '1' && v[0] <= '7') return std::string(kSizes[v[0] - '1']);
  return std::string(v) + "px";
}

std::string font_rule(MatchGroups groups) {
  const std::string_view tag = view(groups[0]);
  std::vector<std::string> parts;
  if (auto colour = non_empty_attribute(tag, "color")) parts.push_back("color: " + *colour);
  if (auto size = non_empty_attribute(tag, "size")) parts.push_back("font-size: " + font_size_value(*size));
  if (auto face = non_empty_attribute(tag, "face")) parts.push_back("font-family: " + *face);
  if (parts.empty()) return "<span>";
  // The values stay escaped as the canonical tag holds them.
  return start_tag("span", {{"style", fmt::format("{}", fmt::join(parts, "; "))}});
}

// A link to a file of the package points at the file's stored name; its
// other attributes stay as they are.
std::string link_rule(MatchGroups groups, const MediaNameMap& media) {
  if (media.empty()) return std::string(view(groups[0]));
  std::vector<TagAttribute> attributes = tag_attributes(view(groups[1]));
  for (TagAttribute& attribute : attributes) {
    if (!attribute.value || attribute.value->empty() || to_lower_unicode(attribute.name) != "href") continue;
    auto it = media.find(*attribute.value);
    if (it == media.end()) break;
    attribute.value = escaped_attribute_value("/media/" + it->second);
    return start_tag("a", attributes) + std::string(view(groups[2])) + "</a>";
  }
  return std::string(view(groups[0]));
}

// Only the non-breaking space becomes a plain one. Every other reference
// stays as written: the sanitiser that follows decodes it as text, so an
// escaped "&lt;b&gt;" is shown, not taken for a tag.
std::string decode_spaces(std::string_view text) { return replace_text(text, "&nbsp;", " "); }

std::string tag_rule(MatchGroups groups) {
  std::string_view name = view(groups[1]);
  bool closing = view(groups[0]).starts_with("</");
  if (!matches_whole(name, allowed_tag_pattern())) {
    // Words on both sides of a block or cell boundary must not run together.
    if (closing && matches_whole(name, block_name_pattern())) return "\n";
    if (closing && matches_whole(name, cell_name_pattern())) return " ";
    return {};
  }
  if (closing) return std::string(view(groups[0]));
  std::vector<TagAttribute> attributes = tag_attributes(view(groups[0]));
  std::erase_if(attributes,
                [](const TagAttribute& attribute) { return to_lower_unicode(attribute.name).starts_with("on"); });
  return start_tag(name, attributes);
}

// In a card that holds paragraphs or code, which the card page shows as
// HTML, a picture line would show as its text: there the picture is an
// element.
std::string pictures_as_elements(std::string text) {
  if (!matches_somewhere(text, block_tag_pattern())) return text;
  return replace_each(text, picture_line_pattern(), [](MatchGroups groups) {
    // The target is text of the card, references and all, as an attribute value is.
    return start_tag("img", {{"src", escaped_attribute_value(view(groups[1]), References::kept)}, {"alt", "image"}});
  });
}

// Per-element patterns built from the style hints, compiled once per name.
std::shared_ptr<const RE2> element_open_pattern(const std::string& element) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const RE2>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(element); it != cache.end()) return it->second;
  std::shared_ptr<const RE2> compiled = compile_dynamic(fmt::format("(?i)<{}((?: [^>]*)?)>", RE2::QuoteMeta(element)));
  if (compiled) cache.emplace(element, compiled);
  return compiled;
}

std::string apply_element_colours(std::string text, const ModelStyle& style) {
  for (const auto& [element, colour] : style.element_colors) {
    // A colour from a package is written into markup only when it is plainly a colour.
    if (!is_safe_css_value(colour)) continue;
    auto pattern = element_open_pattern(element);
    if (!pattern) continue;
    text = replace_each(text, *pattern, [&](MatchGroups groups) {
      std::string_view attrs = view(groups[1]);
      if (tag_attribute(tag_attributes(view(groups[0])), "style")) return std::string(view(groups[0]));
      return fmt::format("<{} style=\"color: {}\"{}>", element, colour, attrs);
    });
  }
  return text;
}

bool needs_font_size_wrap(const ModelStyle& style, std::string_view text) {
  if (!style.font_size || text.empty()) return false;
  const std::string& size = *style.font_size;
  if (size == "16px" || size == "20px") return false;
  return is_safe_css_value(size);
}

}  // namespace

std::string decode_markup_entities(std::string_view text) {
  std::string out = replace_text(text, "&lt;", "<");
  out = replace_text(out, "&gt;", ">");
  out = replace_text(out, "&quot;", "\"");
  out = replace_text(out, "&#39;", "'");
  return replace_text(out, "&amp;", "&");
}

std::string clean_anki_html(std::string_view input, const MediaNameMap& media, const ModelStyle& style) {
  if (input.empty()) return {};
  // Every pass below takes a tag to end at its first ">".
  const std::string tags = canonicalise_tags(input);
  std::string text = replace_all(tags, template_section_pattern(), "");
  text = replace_each(text, template_marker_pattern(), [](MatchGroups groups) {
    std::string_view marker = view(groups[0]);
    return matches_somewhere(marker, cloze_marker_start_pattern()) ? std::string(marker) : std::string();
  });
  text = replace_all(text, script_pattern(), "");
  text = replace_all(text, style_element_pattern(), "");
  text = replace_each(text, styled_div_pattern(), [](MatchGroups groups) {
    return fmt::format("\n<span style=\"{}\">{}</span>", view(groups[1]), view(groups[2]));
  });
  text = replace_all(text, line_break_tag_pattern(), "\n");
  text = replace_all(text, div_open_tag_pattern(), "\n");
  text = replace_all(text, div_close_tag_pattern(), "");
  ImageResolver images(media);
  text = replace_each(text, image_pattern(), [&](MatchGroups groups) {
    // An image without a source is left to the tag pass, which drops it.
    auto src = non_empty_attribute(view(groups[0]), "src");
    return src ? images.line_for(*src) : std::string(view(groups[0]));
  });
  text = replace_each(text, font_open_pattern(), font_rule);
  text = replace_all(text, font_close_pattern(), "</span>");
  text = replace_each(text, link_pattern(), [&](MatchGroups groups) { return link_rule(groups, media); });
  text = decode_spaces(text);
  text = replace_each(text, named_tag_pattern(), tag_rule);
  // After the tag pass, which would take the audio element for foreign markup.
  text = replace_each(text, sound_or_tag_pattern(), [&](MatchGroups groups) {
    return took_part(groups[1]) ? std::string(view(groups[1])) : images.audio_for(view(groups[2]));
  });
  if (!style.element_colors.empty()) text = apply_element_colours(std::move(text), style);
  text = replace_all(text, blank_line_run_pattern(), "\n\n");
  text = pictures_as_elements(std::move(text));
  std::string trimmed(trim_unicode_space(text));
  if (needs_font_size_wrap(style, trimmed)) {
    return fmt::format("<span style=\"font-size: {}\">{}</span>", *style.font_size, trimmed);
  }
  return trimmed;
}

}  // namespace travik::packages
