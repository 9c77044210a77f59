// The one-line texts the card list shows for a card, and the quote the
// card-deletion dialog takes from it. Card HTML comes from imports and
// shared decks: it is only read, never rendered, and every walk over it is
// linear and bounded.
#pragma once

#include <string>
#include <string_view>

#include "deck_detail_records.h"

namespace travik::features::deck_detail {

// Only this many leading bytes of a side are turned into preview text.
inline constexpr std::size_t kPreviewInputLimit = 64 * 1024;
// Longer occlusion documents are not parsed: the preview names the kind only.
inline constexpr std::size_t kOcclusionDocumentLimit = 1024 * 1024;

// Card HTML as plain text: "<br>", "<br/>" and "<div>" become line feeds,
// "</div>" and every other tag go, the entities &nbsp; &lt; &gt; &quot;
// &#39; and then &amp; are decoded (so "&amp;lt;" stays "&lt;"), runs of
// three or more line feeds shrink to two and white space is trimmed at both
// ends. A "<" that no ">" closes is kept as text.
std::string plain_text(std::string_view html);

// Every cloze deletion ("{{" up to the nearest "}}", line breaks included)
// replaced by "[...]". A "{{" without a closing "}}" is kept.
std::string hide_clozes(std::string_view text);

// The label of an image-occlusion document:
// - "Image occlusion — <label>" for the active region's label (trimmed),
//   the active index being "activeRegion" as an integer or a number cut
//   toward zero;
// - else "Image occlusion (N regions)" / "(1 region)";
// - "Image occlusion card" for anything that is not such a document.
std::string occlusion_label(std::string_view json);

// The front as the list shows it: basic → plain text; cloze → clozes
// hidden, then plain text; image occlusion → its label. Markdown markers
// read as the card shows them (ui::without_markdown_markers), pictures
// left out: the row shows the card's picture itself.
std::string front_preview(const DeckCard& card);
// The front as the card's summary shows it in full: as the preview, but a
// cloze card keeps its deletions ("{{c1::Paris}}") for the summary to mark.
std::string front_text(const DeckCard& card);
// The back: the occlusion label, or the plain text with Markdown markers
// read as shown and cloze deletions showing their answers.
std::string back_preview(const DeckCard& card);

// The message of the card-deletion dialog: the trimmed front preview in
// double quotes, a blank line and the warning, when the preview has 1 to 80
// characters (grapheme clusters); the warning alone otherwise.
std::string card_deletion_message(const DeckCard& card);

}  // namespace travik::features::deck_detail
