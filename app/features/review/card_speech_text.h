// The text a card is read aloud from, before its markup is removed.
#pragma once

#include <QString>

#include "core/facade/types.h"

namespace travik::features::review {

// Whether a card has anything to read aloud: image-occlusion cards never do.
bool is_speakable(facade::FfiCardType type);

// The side to read: the back once the answer is shown, except for a cloze
// card, which is always read from its front. Cloze deletions ({{answer}} as
// stored, or Anki's {{c1::answer::hint}}) read as their answer once the answer is shown and as
// the word "blank" before.
QString card_speech_source(const QString& front, const QString& back, facade::FfiCardType type, bool answer_shown);

}  // namespace travik::features::review
