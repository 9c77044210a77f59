// The last pass before card HTML from outside (Anki packages, share codes,
// archives, plugins) is stored: a DOM-based allow list. Cards a language
// model drafts pass a narrower list (no style, sound or web pictures):
// ai::sanitize_card_html, core/ai/store/card_html_sanitizer.h.
#pragma once

#include <string>
#include <string_view>

namespace travik::packages {

// Parses the text as an HTML fragment and writes it back keeping only the
// inline tags span, b, i, u, strong, em, sub, sup, mark and a, the blocks p,
// pre and code, and of their
// attributes only class, title, style (known properties with plain values)
// and, on a, href with an http, https or "/media/" address; an audio element
// playing a "/media/" file is kept as <audio controls src="...">, a picture
// of such an address (or an http or https one) as <img src="..."> with its
// alt and title. Elements that
// carry code or foreign content (script, style, iframe, svg, ...) go with
// their content; other elements give way to their content; a <br> becomes a
// line feed. Markdown link and image targets with another scheme than http or
// https become "#". Text keeps its bytes except that "<" and "&" are written as
// entities. Never fails; idempotent.
std::string sanitize_imported_card_html(std::string_view html);

// True for an address that card HTML may link to: http, https, or a
// relative "/media/" path without "..", judged after control characters and
// white space are removed.
bool is_allowed_card_url(std::string_view url);

}  // namespace travik::packages
