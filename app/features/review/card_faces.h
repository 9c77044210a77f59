// What the card view renders for each side of a card: a card's own CSS is
// split from the front HTML it is stored in, and a cloze card's answer is
// built from its front and back.
#pragma once

#include <QString>
#include <optional>

#include "core/facade/types.h"
#include "app/card_view/logic/card_push.h"

namespace travik::features::review {

// A card's own CSS block at the start of its front, and the HTML after it.
struct CardCss {
  QString css;   // the style element's content, trimmed; empty without a block
  QString body;  // the HTML without the block (the input when there is none)
};

// Splits "<!--TRAVIK-CSS-START-->…<style>css</style>…<!--TRAVIK-CSS-END-->"
// (after leading white space) from `html`; one line feed after the end
// marker goes with the block. An unfinished block is left in the HTML.
CardCss extract_card_css(const QString& html);

// The answer of a cloze card from the bodies of its front `f` and back `b`:
// the front when the back is blank; when the back is the front with an extra
// part and both show a picture, the front without its pictures outside cloze
// deletions followed by the extra part; otherwise the back.
QString cloze_answer_html(const QString& f, const QString& b);

// What a card view shows. A basic card has two renderers (the question, and
// the answer, loaded while hidden); cloze and occlusion cards have one, which
// switches side in place.
struct CardFaces {
  travik::card_view::CardContent question;
  std::optional<travik::card_view::CardContent> answer;  // basic cards only
};
CardFaces card_faces(const QString& front, const QString& back, facade::FfiCardType type, bool answer_shown);

}  // namespace travik::features::review
