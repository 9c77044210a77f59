#include "core/ai/store/card_html_sanitizer.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/packages/html_dropped_elements.h"
#include "core/packages/html_sanitizer.h"
#include "core/store/types/html_escape.h"

namespace travik::ai {

namespace {

constexpr std::array<GumboTag, 12> kKeptTags = {GUMBO_TAG_SPAN,   GUMBO_TAG_B,  GUMBO_TAG_I,   GUMBO_TAG_U,
                                                GUMBO_TAG_STRONG, GUMBO_TAG_EM, GUMBO_TAG_SUB, GUMBO_TAG_SUP,
                                                GUMBO_TAG_MARK,   GUMBO_TAG_A,  GUMBO_TAG_PRE, GUMBO_TAG_CODE};

bool is_kept(GumboTag tag) { return std::find(kKeptTags.begin(), kKeptTags.end(), tag) != kKeptTags.end(); }

// Text runs go through the package layer's cleaner, which keeps their
// characters, neutralises Markdown link targets with a script scheme and
// writes them escaped.
std::string clean_text(std::string_view decoded) { return packages::sanitize_imported_card_html(escape_html(decoded)); }

const char* attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
  return found == nullptr ? nullptr : found->value;
}

std::string open_tag(const GumboElement& element) {
  std::string out = "<";
  out += gumbo_normalized_tagname(element.tag);
  for (const char* name : {"class", "title"}) {
    if (const char* value = attribute(element, name))
      out += std::string(" ") + name + "=\"" + escape_html(value) + "\"";
  }
  if (element.tag == GUMBO_TAG_A) {
    // gumbo has decoded every entity form of the value already.
    const char* href = attribute(element, "href");
    if (href != nullptr && packages::is_allowed_card_url(href)) out += " href=\"" + escape_html(href) + "\"";
  }
  return out + ">";
}

// A picture in the media folder: its relative "/media/" address.
bool is_media_picture(std::string_view url) {
  return packages::is_allowed_card_url(url) && url.find("://") == std::string_view::npos;
}

// Cards keep only pictures stored in the media folder: the card view loads
// nothing from the web. A web picture becomes a link that says so; any other
// address is dropped.
std::string picture(std::string_view src, std::string_view alt) {
  std::string target;
  for (char c : src) {
    if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F && c != '(' && c != ')') target += c;
  }
  if (is_media_picture(target)) return "![image](" + escape_html(target) + ")";
  if (!packages::is_allowed_card_url(target)) return {};
  const std::string label = alt.empty() || alt == "image" ? std::string(kWebPictureNotKept)
                                                          : std::string(kWebPictureNotKept) + ": " + std::string(alt);
  return "<a href=\"" + escape_html(target) + "\">" + clean_text(label) + "</a>";
}

std::string markdown_image(const GumboElement& element) {
  const char* src = attribute(element, "src");
  const char* alt = attribute(element, "alt");
  if (src == nullptr) return {};
  return picture(src, alt == nullptr ? std::string_view() : std::string_view(alt));
}

// A text run, its Markdown pictures ("![alt](address)") judged like img
// elements.
std::string clean_text_with_pictures(std::string_view decoded) {
  std::string out;
  std::size_t done = 0;
  for (std::size_t start = decoded.find("!["); start != std::string_view::npos; start = decoded.find("![", start + 2)) {
    const std::size_t alt_end = decoded.find(']', start + 2);
    if (alt_end == std::string_view::npos || alt_end + 1 >= decoded.size() || decoded[alt_end + 1] != '(') continue;
    const std::size_t close = decoded.find(')', alt_end + 2);
    if (close == std::string_view::npos) continue;
    std::string_view target = decoded.substr(alt_end + 2, close - alt_end - 2);
    if (const auto space = target.find(' '); space != std::string_view::npos) target = target.substr(0, space);
    if (is_media_picture(target)) continue;  // stays as it is
    out += clean_text(decoded.substr(done, start - done));
    out += picture(target, decoded.substr(start + 2, alt_end - start - 2));
    done = close + 1;
    start = close - 1;
  }
  out += clean_text(decoded.substr(done));
  return out;
}

std::string write_fragment(const GumboNode* root) {
  struct Frame {
    const GumboNode* node;
    unsigned next_child;
    std::string close_tag;
  };
  std::string out;
  // Iterative: deep nesting must not exhaust the stack.
  std::vector<Frame> stack{{root, 0, {}}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const GumboVector& children = frame.node->v.element.children;
    if (frame.next_child >= children.length) {
      out += frame.close_tag;
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(children.data[frame.next_child++]);
    if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA) {
      out += clean_text_with_pictures(child->v.text.text);
      continue;
    }
    if (child->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = child->v.element;
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML || packages::drops_with_content(element.tag)) continue;
    if (element.tag == GUMBO_TAG_BR) {
      out += '\n';
    } else if (element.tag == GUMBO_TAG_IMG) {
      out += markdown_image(element);
    } else if (is_kept(element.tag)) {
      out += open_tag(element);
      stack.push_back({child, 0, std::string("</") + gumbo_normalized_tagname(element.tag) + ">"});
    } else {
      stack.push_back({child, 0, {}});
    }
  }
  return out;
}

// The parser slows down with the square of the nesting depth. Above this
// upper bound on the depth (opening minus closing tags, void tags counted as
// opening) the text goes to the package cleaner, which reduces such markup
// to its text.
constexpr int kMaxNestingEstimate = 256;

bool may_nest_too_deep(std::string_view html) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < html.size(); ++i) {
    if (html[i] != '<') continue;
    if (html[i + 1] == '/')
      depth = std::max(0, depth - 1);
    else if (++depth > kMaxNestingEstimate)
      return true;
  }
  return false;
}

struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

}  // namespace

std::string sanitize_card_html(std::string_view html) {
  if (html.empty()) return {};
  if (may_nest_too_deep(html)) return packages::sanitize_imported_card_html(html);
  GumboOptions options = kGumboDefaultOptions;
  options.fragment_context = GUMBO_TAG_BODY;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  std::unique_ptr<GumboOutput, GumboOutputDeleter> output(gumbo_parse_with_options(&options, html.data(), html.size()));
  if (!output || !output->root || output->root->type != GUMBO_NODE_ELEMENT) return {};
  return write_fragment(output->root);
}

}  // namespace travik::ai
