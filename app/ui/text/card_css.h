#pragma once

#include <string>
#include <string_view>

namespace travik::ui {

// A card's own style sheet travels at the very start of its stored front:
//
//   <!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\n CSS \n</style>\n<!--TRAVIK-CSS-END-->\n body
//
// (53 fixed bytes before the CSS, 32 after it). A front without CSS has no
// block at all. Every reader of card fronts splits this block off.
inline constexpr std::string_view kCardCssStartMarker = "<!--TRAVIK-CSS-START-->";
inline constexpr std::string_view kCardCssEndMarker = "<!--TRAVIK-CSS-END-->";

struct CardCssSplit {
  std::string css;   // trimmed content of the block's first style element; "" without a block
  std::string body;  // the front after the block (one line feed after the end marker dropped)

  bool operator==(const CardCssSplit&) const = default;
};

// Splits a stored front. A text that does not start (after white space) with
// the start marker, or has no end marker, is all body. Escapes written by
// `embed_card_css` are undone in `css`. Never fails.
CardCssSplit extract_card_css(std::string_view front);

// Joins CSS and body into the front to store; an empty CSS returns the body
// unchanged. A CSS holding "</" (which would end the style element, in any
// case) or "<!" (which could spell the end marker) is stored with those
// written "<\/" and "<\!": CSS escapes of the same characters, so the style
// means the same wherever the front is rendered, and the block can never
// be cut short by its own content. Never fails.
std::string embed_card_css(std::string_view css, std::string_view body);

}  // namespace travik::ui
