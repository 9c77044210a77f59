#include "core/packages/services/anki_field_html.h"

#include <algorithm>

#include "core/packages/html_cleaner.h"
#include "core/packages/regex_passes.h"
#include "core/store/types/text_replace.h"

namespace travik::packages {

namespace {

const RE2& audio_pattern() {
  static const FixedPattern pattern(R"re(<audio controls src="/media/([^"]*)"></audio>)re");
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

bool is_remote(std::string_view target) { return target.starts_with("http://") || target.starts_with("https://"); }

class Converter {
 public:
  AnkiFieldHtml convert(std::string_view text) {
    std::string out =
        replace_each(text, audio_pattern(), [&](MatchGroups groups) { return "[sound:" + use(view(groups[1])) + "]"; });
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
    if (std::find(result_.media.begin(), result_.media.end(), name) == result_.media.end())
      result_.media.push_back(name);
    return name;
  }

  AnkiFieldHtml result_;
};

}  // namespace

AnkiFieldHtml anki_field_html(std::string_view card_text) { return Converter().convert(card_text); }

}  // namespace travik::packages
