// The HTML of one Anki note field turned into the card text the store keeps:
// template markers, scripts and styles go, block and cell ends become line
// feeds and spaces, images become Markdown image lines into the media
// directory, sounds become audio elements playing the media file, font
// markup becomes styled spans, character references other than &nbsp; are
// left for the sanitiser (so escaped markup stays text) and only a few
// inline tags, paragraphs and code (pre, code) survive.
#pragma once

#include <string>
#include <string_view>

#include "core/packages/media_name_map.h"
#include "core/packages/model_style.h"

namespace travik::packages {

// Pure and thread-safe; never fails. The result still needs the final
// allow-list pass (sanitize_imported_card_html) before it is stored.
std::string clean_anki_html(std::string_view text, const MediaNameMap& media, const ModelStyle& style);

// The entities an HTML editor writes into a file name (&lt; &gt; &quot;
// &#39;, then &amp;) read as their characters.
std::string decode_markup_entities(std::string_view text);

}  // namespace travik::packages
