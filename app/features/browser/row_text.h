// What a browser row reads: a card face reduced to one plain line, and the
// row's title and subtitle. Card HTML is outside text: it is only ever turned
// into plain text here, never rendered.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::features::browser {

// Every tag ("<" + one or more non-">" + ">") becomes one space; then the
// entities &nbsp; &lt; &gt; &quot; &#39; are decoded and &amp; last, so
// "&amp;lt;" reads "&lt;"; runs of white space (tab, LF, FF, CR and the Unicode
// space separators) become one space; the ends are trimmed.
std::string plain_text(std::string_view html);

// One run of a row title; `highlighted` runs are cloze answers shown as
// "[answer]".
struct TitleRun {
  std::string text;
  bool highlighted = false;
  bool operator==(const TitleRun&) const = default;
};

// "{{inner}}" spans (inner: one or more characters other than "}") become
// highlighted "[answer]" runs (inner without its "c1::" numbering and
// "::hint"); the text between stays plain, in order.
std::vector<TitleRun> highlighted_template_fields(std::string_view text);

// An image-occlusion card shows its words (card_editor::occlusion_title),
// never its document; a cloze card its highlighted front; any other card its back (cloze
// deletions showing their answers), or its front when the back's text is
// empty. Markdown markers read as the card shows them
// (ui::without_markdown_markers), here and in the subtitle.
std::vector<TitleRun> row_title(const std::string& card_type, std::string_view front, std::string_view back);

// The front's text under a non-cloze card whose stored back is not empty
// (even when that back is only markup); under an image-occlusion card titled
// by its label, its header.
std::optional<std::string> row_subtitle(const std::string& card_type, std::string_view front, std::string_view back);

}  // namespace travik::features::browser
