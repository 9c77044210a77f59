#include "core/packages/services/anki_field_html.h"

#include <algorithm>

#include "core/packages/regex_passes.h"
#include "core/store/types/text_replace.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {

namespace {

// An audio element playing a media file by its own source (group 1) or by
// the first <source> inside it (group 2), with its end tag.
const RE2& audio_pattern() {
  static const FixedPattern pattern(
      R"re((?i)<audio\b[^>]*?\ssrc\s*=\s*["']/media/([^"'<>]*)["'][^>]*>\s*(?:</audio>)?)re"
      R"re(|<audio\b[^>]*>\s*<source\b[^>]*?\ssrc\s*=\s*["']/media/([^"'<>]*)["'][^>]*>(?:\s*</source>)?\s*</audio>)re");
  return pattern;
}

const RE2& sound_pattern() {
  static const FixedPattern pattern(R"re(\[sound:([^\[\]<>]+)\])re");
  return pattern;
}

// The source of any other element (a picture written as HTML), in either
// quote style.
const RE2& media_source_pattern() {
  static const FixedPattern pattern(R"re((?i)(\ssrc\s*=\s*)["']/media/([^"'<>]*)["'])re");
  return pattern;
}

// The picture of an image-occlusion card.
const RE2& occlusion_image_pattern() {
  static const FixedPattern pattern(R"re(("imageSrc"\s*:\s*")/media/([^"\\]*)")re");
  return pattern;
}

// With one line feed on each side: an importer puts every picture on a
// line of its own, so those line feeds are not written out again.
const RE2& image_pattern() {
  static const FixedPattern pattern(R"re((\n?)!\[[^\]\n]*\]\(([^()\s]*)\)(\n?))re");
  return pattern;
}

const RE2& link_pattern() {
  static const FixedPattern pattern(R"re(\[([^\]\n]*)\]\(([^()\s]*)\))re");
  return pattern;
}

const RE2& bold_pattern() {
  static const FixedPattern pattern(R"re(\*\*([^*\n]+)\*\*)re");
  return pattern;
}

std::string attribute_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      default: out += c;
    }
  }
  return out;
}

// A file name inside a JSON string.
std::string occlusion_escaped(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool is_remote(std::string_view target) { return target.starts_with("http://") || target.starts_with("https://"); }

class Converter {
 public:
  AnkiFieldHtml convert(std::string_view text) {
    std::string out = replace_each(text, audio_pattern(), [&](MatchGroups groups) {
      return "[sound:" + use(view(took_part(groups[1]) ? groups[1] : groups[2])) + "]";
    });
    out = replace_each(out, sound_pattern(), [&](MatchGroups groups) {
      note_used(std::string(view(groups[1])));
      return std::string(view(groups[0]));
    });
    out = replace_each(out, media_source_pattern(), [&](MatchGroups groups) {
      return std::string(view(groups[1])) + "\"" + attribute_escaped(use(view(groups[2]))) + "\"";
    });
    out = replace_each(out, occlusion_image_pattern(), [&](MatchGroups groups) {
      std::string name = use(view(groups[2]));
      return std::string(view(groups[1])) + occlusion_escaped(name) + "\"";
    });
    out = replace_each(out, image_pattern(), [&](MatchGroups groups) {
      std::string_view target = view(groups[2]);
      if (target.starts_with("/media/")) return "<img src=\"" + attribute_escaped(use(target.substr(7))) + "\">";
      if (is_remote(target)) return "<img src=\"" + attribute_escaped(target) + "\">";
      return std::string(view(groups[1])) + std::string(view(groups[3]));
    });
    out = replace_each(out, link_pattern(), [&](MatchGroups groups) {
      std::string_view target = view(groups[2]);
      std::string label(view(groups[1]));
      if (target.starts_with("/media/"))
        return "<a href=\"" + attribute_escaped(use(target.substr(7))) + "\">" + label + "</a>";
      if (is_remote(target)) return "<a href=\"" + attribute_escaped(target) + "\">" + label + "</a>";
      return label;
    });
    out = replace_each(out, bold_pattern(),
                       [](MatchGroups groups) { return "<b>" + std::string(view(groups[1])) + "</b>"; });
    result_.html = replace_text(out, "\n", "<br>");
    return std::move(result_);
  }

 private:
  // The file name of a "/media/" address, noted as used.
  std::string use(std::string_view encoded) {
    std::string name = percent_decode_media_ref(encoded);
    note_used(name);
    return name;
  }

  void note_used(const std::string& name) {
    if (std::find(result_.media.begin(), result_.media.end(), name) == result_.media.end())
      result_.media.push_back(name);
  }

  AnkiFieldHtml result_;
};

}  // namespace

AnkiFieldHtml anki_field_html(std::string_view card_text) { return Converter().convert(card_text); }

}  // namespace travik::packages
