/*
 * Turns loosely written markup into tags of one shape and takes such tags apart or builds them.
 * canonicalise_tags scans from left to right, copies text and comments through and gives each tag
 * to a TagReader, which returns the rewritten tag and the index to go on from. tag_attributes
 * understands only that rewritten shape, so it has to run on the output of canonicalise_tags or
 * start_tag. No state outlives a call.
 */
#include "core/packages/html_tag_canonicaliser.h"
#include "core/store/types/ascii_case.h"
#include "core/store/types/html_escape.h"

#include <optional>

namespace travik::packages {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// '"', "<" and ">" as references; "&" stays, so the references a value
// already holds are kept.
void append_escaped_value(std::string& out, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

// Reads one tag starting at `html[start] == '<'`; its canonical text and
// the index after it, or nothing when the text ends inside it.
class TagReader {
 public:
  TagReader(std::string_view html, std::size_t start) : html_(html), at_(start + 1) {}

  // The first peek() is in range because canonicalise_tags builds a reader only where opens_tag
  // has seen a letter or a slash after the "<".
  std::optional<std::string> read() {
    const bool closing = peek() == '/';
    if (closing) ++at_;
    const std::size_t name_start = at_;
    while (!done() && !is_space(peek()) && peek() != '/' && peek() != '>') ++at_;
    std::string out = closing ? "</" : "<";
    out += html_.substr(name_start, at_ - name_start);
    while (true) {
      skip_spaces_and_slashes();
      if (done()) return std::nullopt;
      if (peek() == '>') {
        ++at_;
        return out + ">";
      }
      auto attribute = read_attribute();
      if (!attribute) return std::nullopt;
      // An end tag's attributes are still parsed, so that a ">" inside a quoted value does not end
      // the tag early; they are just not written.
      if (!closing) out += *attribute;
    }
  }

  // Meaningful only once read() has returned a tag: the index just past its ">".
  std::size_t end() const { return at_; }

 private:
  bool done() const { return at_ >= html_.size(); }
  // Not bounds-checked, so done() has to be ruled out first.
  char peek() const { return html_[at_]; }

  // A slash between attributes separates like a space: `<br/>` becomes `<br>`, and `<img/src="x">`
  // becomes `<img src="x">`.
  void skip_spaces_and_slashes() {
    while (!done() && (is_space(peek()) || peek() == '/')) ++at_;
  }
  void skip_spaces() {
    while (!done() && is_space(peek())) ++at_;
  }

  // Expects at_ on a character that is no space, slash or ">", which read() has ensured. The name
  // therefore takes at least one character and the loop in read() always moves forward.
  std::optional<std::string> read_attribute() {
    const std::size_t name_start = at_;
    ++at_;  // a first "=" belongs to the name, as a browser reads it
    while (!done() && !is_space(peek()) && peek() != '/' && peek() != '>' && peek() != '=') ++at_;
    std::string out = " ";
    out += html_.substr(name_start, at_ - name_start);
    skip_spaces();
    // Spaces around "=" are dropped, so `a = x` gives ` a="x"`. Without a "=", the spaces just
    // skipped merely divide this attribute from the next.
    if (done() || peek() != '=') return out;
    ++at_;
    skip_spaces();
    if (done()) return std::nullopt;
    std::string_view value;
    if (peek() == '"' || peek() == '\'') {
      const char quote = peek();
      const std::size_t close = html_.find(quote, at_ + 1);
      if (close == std::string_view::npos) return std::nullopt;
      value = html_.substr(at_ + 1, close - at_ - 1);
      at_ = close + 1;
    } else {
      // A slash belongs to an unquoted value: `<a href=x/>` becomes `<a href="x/">`. With ">"
      // right after the "=", the value is empty.
      const std::size_t value_start = at_;
      while (!done() && !is_space(peek()) && peek() != '>') ++at_;
      value = html_.substr(value_start, at_ - value_start);
    }
    out += "=\"";
    // A value from single quotes may hold `"`, which would end the rewritten value early if it
    // were not escaped.
    append_escaped_value(out, value);
    out += '"';
    return out;
  }

  std::string_view html_;
  std::size_t at_;
};

bool opens_tag(std::string_view html, std::size_t at) {
  if (at + 1 >= html.size()) return false;
  if (is_letter(html[at + 1])) return true;
  return html[at + 1] == '/' && at + 2 < html.size() && is_letter(html[at + 2]);
}

}  // namespace

// Relies on exactly one space before each attribute and on values free of `"`. `<a b c="d e">`
// gives b without a value and c with "d e"; the space inside the value is jumped over with its
// quotes, and the ">" ends the loop.
std::vector<TagAttribute> tag_attributes(std::string_view tag) {
  std::vector<TagAttribute> out;
  std::size_t at = tag.find(' ');
  while (at != std::string_view::npos && at + 1 < tag.size() && tag[at] == ' ') {
    const std::size_t name_start = ++at;
    ++at;  // a first "=" belongs to the name
    while (at < tag.size() && tag[at] != ' ' && tag[at] != '=' && tag[at] != '>') ++at;
    TagAttribute attribute{std::string(tag.substr(name_start, at - name_start)), std::nullopt};
    if (at + 1 < tag.size() && tag[at] == '=' && tag[at + 1] == '"') {
      const std::size_t close = tag.find('"', at + 2);
      if (close == std::string_view::npos) break;
      attribute.value = std::string(tag.substr(at + 2, close - at - 2));
      at = close + 1;
    }
    out.push_back(std::move(attribute));
  }
  return out;
}

// Nothing means the attribute is absent; an attribute without a value gives an empty string.
std::optional<std::string> tag_attribute(const std::vector<TagAttribute>& attributes, std::string_view name) {
  for (const TagAttribute& attribute : attributes) {
    if (equal_ignoring_ascii_case(attribute.name, name)) return attribute.value.value_or("");
  }
  return std::nullopt;
}

std::string start_tag(std::string_view name, const std::vector<TagAttribute>& attributes) {
  std::string out = "<" + std::string(name);
  for (const TagAttribute& attribute : attributes) {
    out += ' ';
    out += attribute.name;
    if (attribute.value) out += "=\"" + *attribute.value + '"';
  }
  return out + ">";
}

std::string escaped_attribute_value(std::string_view value, References references) {
  if (references == References::escaped) return escape_html(value);
  std::string out;
  out.reserve(value.size());
  append_escaped_value(out, value);
  return out;
}

std::string canonicalise_tags(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::size_t at = 0;
  while (at < html.size()) {
    const std::size_t open = html.find('<', at);
    if (open == std::string_view::npos) {
      out += html.substr(at);
      break;
    }
    out += html.substr(at, open - at);
    if (html.substr(open).starts_with("<!--")) {
      // A comment runs to "-->" whatever it holds; the sanitiser drops it.
      const std::size_t close = html.find("-->", open + 4);
      const std::size_t stop = close == std::string_view::npos ? html.size() : close + 3;
      out += html.substr(open, stop - open);
      at = stop;
      continue;
    }
    if (!opens_tag(html, open)) {
      // Only this one character is settled and the scan resumes right behind it: `a < b` becomes
      // `a &lt; b`, while `<!doctype` keeps its "<".
      out += html[open] == '<' && open + 1 < html.size() && html[open + 1] == '!' ? "<" : "&lt;";
      at = open + 1;
      continue;
    }
    TagReader reader(html, open);
    auto tag = reader.read();
    if (!tag) {
      // The text ends inside this tag, as a browser drops it: what is left
      // is only text (read once, so the whole pass stays linear).
      for (char c : html.substr(open)) out += c == '<' ? std::string_view("&lt;") : std::string_view(&c, 1);
      break;
    }
    out += *tag;
    at = reader.end();
  }
  return out;
}

}  // namespace travik::packages
