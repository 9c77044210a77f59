// The Markdown of an explanation or a chat reply, as the sheet shows it:
// prose between fenced code blocks, the prose with its inline Markdown only
// (strong, emphasis, inline code, strikethrough, links). Block syntax in
// prose (headings, list and quote markers) and its line breaks stay as
// written.
//
// Model text may be steered by the cards it was asked about, so nothing in
// it is trusted: raw HTML stays text, pictures keep only their alt text, a
// link keeps its target only when it is http or https, and every run is
// escaped before it joins the few tags of our own a QML Text draws in
// StyledText mode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace travik::explanations {

struct MarkdownSegment {
  enum class Kind { prose, code };
  Kind kind = Kind::prose;
  // prose: trimmed of white space and line breaks at both ends; code: the
  // block's lines joined with "\n", untrimmed.
  std::string text;
  bool operator==(const MarkdownSegment&) const = default;
};

// Splits at lines whose trimmed start is "```". The fence lines themselves
// (and a language name after them) are dropped; an unterminated fence makes
// a code segment of the rest; blank segments are left out.
std::vector<MarkdownSegment> split_markdown_segments(std::string_view raw);

// One prose segment as escaped StyledText: inline Markdown styled line by
// line, lines joined with <br>, leading spaces kept. Texts longer than the
// parser's bound are shown escaped, unstyled.
std::string inline_markdown_styled(std::string_view prose);

// The segments of one text ready to draw (prose styled, code verbatim),
// kept from one call to the next: a text that grows as it streams styles
// again only the prose segments that changed.
class MarkdownRenderer {
 public:
  const std::vector<MarkdownSegment>& render(std::string_view raw);

 private:
  std::vector<std::pair<std::string, std::string>> prose_;  // source, styled
  std::vector<MarkdownSegment> rendered_;
};

}  // namespace travik::explanations
