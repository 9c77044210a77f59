// A card's own CSS travels inside its front HTML as a marked block at the very
// start:
//   <!--TRAVIK-CSS-START-->\n<style data-travik-card-css>\n CSS \n</style>\n<!--TRAVIK-CSS-END-->\n body
// Splitting gives the CSS (trimmed) and the body; joining writes the block
// only for a non-empty CSS.
#pragma once

#include <string>
#include <string_view>

namespace travik::features::browser {

struct CardCss {
  std::string css;
  std::string body;
  bool operator==(const CardCss&) const = default;
};

// A front without a complete block splits into ("", front unchanged). With a
// block, white space before it and one LF after its end marker are dropped
// from the body.
CardCss split_card_css(std::string_view front);

// `css` empty: the body unchanged. Otherwise the block, then the body. "</"
// and "<!" inside the CSS are written "<\/" and "<\!" (the same characters to
// CSS), so the CSS can neither close the style element nor end the block.
std::string embed_card_css(std::string_view css, std::string_view body);

}  // namespace travik::features::browser
