/*
 * Splits the card's CSS off its front and gives it to both faces, an empty block becoming an
 * absent one.
 */
#include "preview_faces.h"

#include "app/ui/text/card_css.h"

namespace travik::features::browser {

PreviewFaces preview_faces(const BrowserCard& card) {
  auto split = ui::extract_card_css(card.front);
  std::optional<std::string> css;
  if (!split.css.empty()) css = std::move(split.css);
  return {{std::move(split.body), true, css}, {card.back, card.card_type != "cloze", css}};
}

}  // namespace travik::features::browser
