#include "core/packages/html_sanitizer.h"

#include <fmt/format.h>
#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "core/packages/css_value.h"
#include "core/packages/html_dropped_elements.h"
#include "core/packages/markdown_targets.h"
#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"
#include "core/store/types/ascii_case.h"

namespace travik::packages {
namespace {

// The inline tags, and the blocks that carry a card's layout: paragraphs
// and code (a code card stays a code block).
constexpr std::array<std::string_view, 13> kAllowedTags = {"span", "b",    "i", "u", "strong", "em",  "sub",
                                                           "sup",  "mark", "a", "p", "pre",    "code"};

bool is_allowed_tag(std::string_view name) {
  return std::find(kAllowedTags.begin(), kAllowedTags.end(), name) != kAllowedTags.end();
}

// Control characters and ASCII white space, which browsers ignore inside
// or around an address.
std::string without_controls(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c > 0x20 && c != 0x7F) out += ch;
  }
  return out;
}

// Text as the parser would read it back unchanged: valid UTF-8, without
// control characters other than tab and line feed (a carriage return
// becomes a line feed), and with noncharacters replaced by U+FFFD.
std::string parser_stable(std::string_view decoded) {
  std::string valid = to_valid_utf8(decoded);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size();) {
    auto c = static_cast<unsigned char>(valid[i]);
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = 0;
    if (length == 1) {
      cp = c;
    } else {
      cp = c & (0xFF >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    }
    bool control = (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0x7F && cp <= 0x9F);
    bool nonchar = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
    if (cp == '\r')
      out += '\n';
    else if (nonchar)
      out += "\xEF\xBF\xBD";
    else if (!control)
      out.append(valid, i, length);
    i += length;
  }
  return out;
}

void append_text(std::string& out, std::string_view decoded) {
  std::string text = parser_stable(decoded);
  for (char c : text) {
    if (c == '<') out += "&lt;";
    // Every "&": text of a later node could otherwise complete an entity.
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
}

void append_attribute_value(std::string& out, std::string_view raw) {
  for (char c : parser_stable(raw)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // Written as references so that no Markdown link syntax (read over
      // the whole output) starts or ends inside an attribute.
      case '(': out += "&#40;"; break;
      case ')': out += "&#41;"; break;
      case '[': out += "&#91;"; break;
      case ']': out += "&#93;"; break;
      case '\n': out += "&#10;"; break;
      default: out += c;
    }
  }
}

constexpr std::array<std::string_view, 9> kAllowedCssProperties = {"color",       "background-color", "background",
                                                                   "font-size",   "font-weight",      "font-style",
                                                                   "font-family", "text-decoration",  "text-align"};

// Keeps the declarations whose property is known and whose value is plain.
std::string safe_style(std::string_view style) {
  std::string out;
  std::size_t start = 0;
  while (start <= style.size()) {
    std::size_t end = style.find(';', start);
    if (end == std::string_view::npos) end = style.size();
    std::string_view declaration = style.substr(start, end - start);
    std::size_t colon = declaration.find(':');
    if (colon != std::string_view::npos) {
      std::string property = ascii_lower(trim_unicode_space(declaration.substr(0, colon)));
      std::string_view value = trim_unicode_space(declaration.substr(colon + 1));
      bool known = std::find(kAllowedCssProperties.begin(), kAllowedCssProperties.end(), property) !=
                   kAllowedCssProperties.end();
      if (known && is_safe_css_value(value)) {
        if (!out.empty()) out += "; ";
        out += property + ": " + std::string(value);
      }
    }
    start = end + 1;
  }
  return out;
}

void append_attributes(std::string& out, std::string_view tag, const GumboVector& attributes) {
  for (unsigned i = 0; i < attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
    std::string name = ascii_lower(attribute->name);
    std::string value;
    if (name == "class" || name == "title") {
      value = attribute->value;
    } else if (name == "style") {
      value = safe_style(attribute->value);
      if (value.empty()) continue;
    } else if (name == "href" && tag == "a") {
      value = without_controls(attribute->value);
      if (!is_allowed_card_url(value)) continue;
    } else {
      continue;
    }
    out += ' ';
    out += name;
    out += "=\"";
    append_attribute_value(out, value);
    out += '"';
  }
}

std::string tag_name(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  return {};
}

// The source of an audio element when it plays a file of the media
// directory; none otherwise.
std::optional<std::string> media_audio_source(const GumboElement& element) {
  const GumboAttribute* src = gumbo_get_attribute(&element.attributes, "src");
  if (!src) return std::nullopt;
  std::string value = without_controls(src->value);
  if (!value.starts_with("/media/") || !is_allowed_card_url(value)) return std::nullopt;
  return value;
}

// What separates an element's content from what follows it.
char boundary_after(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD: return '\n';
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH: return ' ';
    default: return 0;
  }
}

class FragmentWriter {
 public:
  std::string write(const GumboNode* root) {
    // Iterative walk: deeply nested input must not exhaust the stack.
    struct Frame {
      const GumboNode* node;
      unsigned next_child;
      std::string close_tag;
      char boundary;                                // '\n' after a block, ' ' after a cell, 0 otherwise
      bool anchor = false;                          // this frame wrote an <a>
      std::size_t pre_content = std::string::npos;  // where the content of a written <pre> begins
    };
    std::vector<Frame> stack;
    stack.push_back({root, 0, {}, 0});
    while (!stack.empty()) {
      Frame& frame = stack.back();
      const GumboVector& children = frame.node->v.element.children;
      if (frame.next_child >= children.length) {
        // The parser drops one line feed right after <pre>: content that
        // begins with one gets another in front.
        if (frame.pre_content < out_.size() && out_[frame.pre_content] == '\n') {
          out_.insert(frame.pre_content, 1, '\n');
        }
        out_ += frame.close_tag;
        if (frame.anchor) --open_anchors_;
        if (frame.boundary == '\n' || (frame.boundary == ' ' && pending_ == 0)) pending_ = frame.boundary;
        stack.pop_back();
        continue;
      }
      const auto* child = static_cast<const GumboNode*>(children.data[frame.next_child++]);
      switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
          if (*child->v.text.text == '\0') break;
          flush_boundary(child->v.text.text[0]);
          append_text(out_, child->v.text.text);
          break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
          const GumboElement& element = child->v.element;
          if (drops_with_content(element.tag) || element.tag_namespace != GUMBO_NAMESPACE_HTML) break;
          if (element.tag == GUMBO_TAG_BR) {
            flush_boundary('\n');
            out_ += '\n';
            break;
          }
          if (element.tag == GUMBO_TAG_AUDIO) {
            append_audio(element);
            break;
          }
          if (element.tag == GUMBO_TAG_IMG) {
            append_image(element);
            break;
          }
          std::string name = tag_name(element);
          std::string close;
          // A link inside a link (the parser builds one around tables) would
          // be split in two when the output is read again: only the outer
          // one is kept.
          bool nested_anchor = name == "a" && open_anchors_ > 0;
          if (is_allowed_tag(name) && !nested_anchor) {
            flush_boundary('<');
            out_ += '<' + name;
            append_attributes(out_, name, element.attributes);
            out_ += '>';
            close = "</" + name + ">";
          }
          bool anchor = name == "a" && !close.empty();
          if (anchor) ++open_anchors_;
          std::size_t pre_content = name == "pre" && !close.empty() ? out_.size() : std::string::npos;
          stack.push_back({child, 0, std::move(close), boundary_after(element.tag), anchor, pre_content});
          break;
        }
        default: break;  // comments and documents carry nothing to keep
      }
    }
    return std::move(out_);
  }

 private:
  // An audio element keeps only its player and its media file; one that
  // plays anything else goes with its content.
  void append_audio(const GumboElement& element) {
    auto source = media_audio_source(element);
    if (!source) return;
    flush_boundary('<');
    out_ += "<audio controls src=\"";
    append_attribute_value(out_, *source);
    out_ += "\"></audio>";
  }

  // A picture keeps its address (a media file or a web address) and its
  // alternative text and title, as data; one without such an address goes.
  void append_image(const GumboElement& element) {
    const GumboAttribute* src = gumbo_get_attribute(&element.attributes, "src");
    if (!src) return;
    std::string address = without_controls(src->value);
    if (!is_allowed_card_url(address)) return;
    flush_boundary('<');
    out_ += "<img src=\"";
    append_attribute_value(out_, address);
    out_ += '"';
    for (const char* name : {"alt", "title"}) {
      if (const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name)) {
        out_ += fmt::format(" {}=\"", name);
        append_attribute_value(out_, attribute->value);
        out_ += '"';
      }
    }
    out_ += '>';
  }

  // A block or cell that ended keeps the words on its two sides apart: the
  // break is written once something follows it (never at the very end, nor
  // twice in a row).
  void flush_boundary(char next) {
    if (pending_ != 0 && !out_.empty() && out_.back() != '\n' && out_.back() != pending_ && next != pending_ &&
        next != '\n') {
      out_ += pending_;
    }
    pending_ = 0;
  }

  std::string out_;
  char pending_ = 0;
  int open_anchors_ = 0;
};

// The HTML parser slows down with the square of the nesting depth, so markup
// nested deeper than any card needs is reduced to its text instead.
constexpr int kMaxNestingEstimate = 256;

bool is_void_tag(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kVoid = {
      "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::find(kVoid.begin(), kVoid.end(), ascii_lower(name)) != kVoid.end();
}

// An upper bound on the element nesting: opening tags minus closing tags.
bool nests_too_deep(std::string_view html) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < html.size(); ++i) {
    if (html[i] != '<') continue;
    char next = html[i + 1];
    if (next == '/') {
      depth = std::max(0, depth - 1);
    } else if (std::isalpha(static_cast<unsigned char>(next))) {
      std::size_t end = i + 1;
      while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end]))) ++end;
      std::size_t close = html.find('>', end);
      bool self_closing = close != std::string_view::npos && close > 0 && html[close - 1] == '/';
      if (!is_void_tag(html.substr(i + 1, end - i - 1)) && !self_closing && ++depth > kMaxNestingEstimate) {
        return true;
      }
    }
  }
  return false;
}

const RE2& code_element_pattern() {
  static const FixedPattern pattern(R"re((?si)<(script|style)\b.*?(?:</(?:script|style)\s*>|$))re");
  return pattern;
}

const RE2& tag_or_unclosed_tag_pattern() {
  static const FixedPattern pattern(R"re(<[^>]*>?)re");
  return pattern;
}

std::string text_only(std::string_view html) {
  std::string text = replace_all(html, code_element_pattern(), "");
  text = replace_all(text, tag_or_unclosed_tag_pattern(), "");
  std::string out;
  append_text(out, text);
  return out;
}

struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

}  // namespace

bool is_allowed_card_url(std::string_view url) {
  std::string cleaned = ascii_lower(without_controls(url));
  if (cleaned.starts_with("http://") || cleaned.starts_with("https://")) return true;
  // "/media/" and no ".." segment, also when percent-encoded ("%2e%2e").
  return cleaned.starts_with("/media/") && cleaned.find('\\') == std::string::npos &&
         is_allowed_markdown_target(cleaned);
}

std::string sanitize_imported_card_html(std::string_view html) {
  if (html.empty()) return {};
  // Markdown targets are judged on the final text, where neighbours that
  // removed elements or comments joined meet.
  if (nests_too_deep(html)) return neutralise_markdown_targets(text_only(html));
  GumboOptions options = kGumboDefaultOptions;
  options.fragment_context = GUMBO_TAG_BODY;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  std::unique_ptr<GumboOutput, GumboOutputDeleter> output(gumbo_parse_with_options(&options, html.data(), html.size()));
  if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT) return {};
  return neutralise_markdown_targets(FragmentWriter().write(output->root));
}

}  // namespace travik::packages
